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

// The race statistics and the family page's links and sessions, on a
// connection of their own to the server's database (the schema is one of the
// store's migrations). Links and sessions are kept as hashes only.
class RaceStatsStore {
 public:
  explicit RaceStatsStore(const std::filesystem::path& database);
  ~RaceStatsStore();
  RaceStatsStore(const RaceStatsStore&) = delete;
  RaceStatsStore& operator=(const RaceStatsStore&) = delete;

  // Keeps the race once per (player, report id); only the newest
  // `keepAtMost` races of a player stay. False when the report id was kept
  // before (nothing changes then).
  bool Add(const std::string& accountId, const RaceRecord& race, int64_t now, int64_t keepAtMost);
  // Whether the player's race of this report id is kept.
  bool Has(const std::string& accountId, const std::string& reportId);
  // The newest `limit` races, oldest first.
  std::vector<RaceRecord> Races(const std::string& accountId, int64_t limit);
  // The closed competition weeks the player was placed in, newest first.
  std::vector<CompetitionPlace> Places(const std::string& accountId, int64_t limit);

  void AddLink(const std::string& codeHash, const std::string& emailKey, int64_t expiresAt);
  // Uses the link up: its address key, or nullopt for an unknown, used or
  // expired one.
  std::optional<std::string> UseLink(const std::string& codeHash, int64_t now);
  struct Session {
    std::string emailKey;
    std::string csrf;
  };
  void AddSession(const std::string& sessionHash, const Session& session, int64_t expiresAt);
  std::optional<Session> FindSession(const std::string& sessionHash, int64_t now);
  void EndSession(const std::string& sessionHash);
  // Forgets expired links and sessions.
  void Prune(int64_t now);

 private:
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace server
