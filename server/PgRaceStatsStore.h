#pragma once
#include "server/PgPool.h"
#include "server/RaceStatsStore.h"

namespace server {

// The race statistics and the family page's links and sessions on
// PostgreSQL (made by PgStore's migrations). A link's row is locked while it
// is used, so it works once across every process.
class PgRaceStatsStore : public RaceStatsStore {
 public:
  explicit PgRaceStatsStore(const PgSettings& settings);

  bool Add(const std::string& accountId, const RaceRecord& race, int64_t now, int64_t keepAtMost) override;
  bool Has(const std::string& accountId, const std::string& reportId) override;
  std::vector<RaceRecord> Races(const std::string& accountId, int64_t limit) override;
  std::vector<CompetitionPlace> Places(const std::string& accountId, int64_t limit) override;
  void AddLink(const std::string& codeHash, const std::string& emailKey, int64_t expiresAt) override;
  std::optional<std::string> UseLink(const std::string& codeHash, int64_t now) override;
  void AddSession(const std::string& sessionHash, const Session& session, int64_t expiresAt) override;
  std::optional<Session> FindSession(const std::string& sessionHash, int64_t now) override;
  void EndSession(const std::string& sessionHash) override;
  void Prune(int64_t now) override;

 private:
  PgPool pool_;
};

}  // namespace server
