#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace server {

// One character's sums over a race.
struct KeyTally {
  int64_t hits = 0;    // typed right the first time
  int64_t misses = 0;  // typed wrong at first
  int64_t totalMs = 0;
  bool operator==(const KeyTally&) const = default;
};

// A race or boss fight as kept: enough for charts and weak keys, not the
// keystrokes themselves.
struct RaceRecord {
  std::string reportId;
  std::string kind;  // "race" or "boss"
  int64_t playedAt = 0;
  double wpm = 0;
  double accuracy = 0;                   // 0..1
  std::map<std::string, KeyTally> keys;  // by character (UTF-8)
};

// A competition week's final place of a player.
struct CompetitionPlace {
  int64_t weekStart = 0;
  int64_t weekEnd = 0;
  int64_t position = 0;
  int64_t score = 0;
};

// The race statistics and the family page's links and sessions (the schema
// is one of the store's migrations). Links and sessions are kept as hashes
// only.
class RaceStatsStore {
 public:
  virtual ~RaceStatsStore() = default;

  // Keeps the race once per (player, report id); only the newest
  // `keepAtMost` races of a player stay. False when the report id was kept
  // before (nothing changes then).
  virtual bool Add(const std::string& accountId, const RaceRecord& race, int64_t now, int64_t keepAtMost) = 0;
  // Whether the player's race of this report id is kept.
  virtual bool Has(const std::string& accountId, const std::string& reportId) = 0;
  // The newest `limit` races, oldest first.
  virtual std::vector<RaceRecord> Races(const std::string& accountId, int64_t limit) = 0;
  // The closed competition weeks the player was placed in, newest first.
  virtual std::vector<CompetitionPlace> Places(const std::string& accountId, int64_t limit) = 0;

  virtual void AddLink(const std::string& codeHash, const std::string& emailKey, int64_t expiresAt) = 0;
  // Uses the link up: its address key, or nullopt for an unknown, used or
  // expired one.
  virtual std::optional<std::string> UseLink(const std::string& codeHash, int64_t now) = 0;
  struct Session {
    std::string emailKey;
    std::string csrf;
  };
  virtual void AddSession(const std::string& sessionHash, const Session& session, int64_t expiresAt) = 0;
  virtual std::optional<Session> FindSession(const std::string& sessionHash, int64_t now) = 0;
  virtual void EndSession(const std::string& sessionHash) = 0;
  // Forgets expired links and sessions.
  virtual void Prune(int64_t now) = 0;

 protected:
  // A race's keys as kept: {"a": [hits, misses, total ms]}; what cannot be
  // read back counts as absent.
  static std::string KeysJson(const std::map<std::string, KeyTally>& keys);
  static std::map<std::string, KeyTally> KeysFrom(const std::string& text);
};

// On a connection of its own to the server's SQLite database.
class SqliteRaceStatsStore : public RaceStatsStore {
 public:
  explicit SqliteRaceStatsStore(const std::filesystem::path& database);
  ~SqliteRaceStatsStore() override;
  SqliteRaceStatsStore(const SqliteRaceStatsStore&) = delete;
  SqliteRaceStatsStore& operator=(const SqliteRaceStatsStore&) = delete;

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
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace server
