#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/CompetitionSettings.h"

struct sqlite3;

namespace server {

struct CompetitionGroup {
  std::string uuid;
  std::string name;
  int64_t members = 0;
};

// One ranked line of a week: a player (id = account id) or a group (id =
// group uuid). Only scores above 0 are ranked.
struct StandingRow {
  std::string id;
  std::string name;
  int64_t score = 0;
  int64_t position = 0;  // 1 = first
  int64_t reward = 0;
};

struct WeekRecord {
  std::string id;
  int64_t start = 0;
  int64_t end = 0;
  bool closed = false;
};

struct GroupMember {
  std::string accountId;
  std::string username;
  int64_t score = 0;  // best of the week, 0 when not played
};

enum class JoinOutcome { Joined, AlreadyMember, InAnotherGroup, Full, NoSuchGroup, NoSuchAccount };
enum class ExitOutcome { Left, NotInAnyGroup, InAnotherGroup };

struct ClaimOutcome {
  enum class Kind { Claimed, AlreadyClaimed, NothingToClaim } kind = Kind::NothingToClaim;
  int64_t amount = 0;
  int64_t balance = 0;  // the Tokari held after the claim
};

// The competitions' tables (the schema is one of the store's migrations).
// Every operation is one transaction. The rules of ranking and rewards live
// here because the close must apply them inside its transaction.
class CompetitionStore {
 public:
  static constexpr int64_t kMaxBalance = 2147483647;

  virtual ~CompetitionStore() = default;

  // The uuid of the new group; nullopt when a group of that name (ignoring
  // case) exists.
  virtual std::optional<std::string> AddGroup(const std::string& name, const std::string& nameKey, int64_t now) = 0;
  virtual std::vector<CompetitionGroup> ListGroups() = 0;
  virtual std::optional<CompetitionGroup> FindGroup(const std::string& uuid) = 0;
  virtual std::optional<CompetitionGroup> GroupOf(const std::string& accountId) = 0;
  // Members in the order they joined, with their best score of `weekId`.
  virtual std::vector<GroupMember> Members(const std::string& groupUuid, const std::string& weekId) = 0;
  virtual JoinOutcome Join(const std::string& accountId, const std::string& groupUuid, int64_t now,
                           int64_t limit) = 0;
  virtual ExitOutcome Exit(const std::string& accountId, const std::string& groupUuid) = 0;

  // Closes every open week that has ended (one transaction: ranks, rewards
  // and memberships frozen) and, while the competitions run, opens the week of
  // `now`. Returns the open week, if any.
  virtual std::optional<WeekRecord> Roll(int64_t now) = 0;
  // The newest closed week that ended at or before `now`.
  virtual std::optional<WeekRecord> LastClosedWeek(int64_t now) = 0;

  // The player's best of the week after this report; nullopt when the week
  // is no longer open. A best is reached when first scored, so a later equal
  // score does not move the player up.
  virtual std::optional<int64_t> ReportScore(const std::string& weekId, const std::string& accountId, int64_t score,
                                             int64_t now) = 0;
  virtual std::optional<int64_t> BestScore(const std::string& weekId, const std::string& accountId) = 0;

  // The whole ranking of a week: live while it runs, frozen once closed.
  virtual std::vector<StandingRow> Individual(const WeekRecord& week) = 0;
  virtual std::vector<StandingRow> Groups(const WeekRecord& week) = 0;
  struct FrozenMembership {
    std::string groupUuid;
    bool claimed = false;
  };
  virtual std::optional<FrozenMembership> MembershipAtClose(const std::string& weekId,
                                                            const std::string& accountId) = 0;
  virtual bool IndividualClaimed(const std::string& weekId, const std::string& accountId) = 0;

  // Marks the reward claimed and credits its Tokari in one transaction; a
  // reward already claimed credits nothing.
  virtual ClaimOutcome ClaimIndividual(const std::string& weekId, const std::string& accountId) = 0;
  virtual ClaimOutcome ClaimGroupShare(const std::string& weekId, const std::string& accountId,
                                       int64_t membersPerGroup) = 0;
};

// Score first, then who reached it first (the earlier time), then the id.
struct RankedLine {
  StandingRow row;
  int64_t reachedAt = 0;
};
// Positions and rewards (by the place bands `band` names) of ranked lines.
std::vector<StandingRow> RankLines(std::vector<RankedLine> lines, const CompetitionSettings::Rewards& rewards,
                                   int (*band)(int64_t));
// A new group's id: 16 random bytes as a UUID's text.
std::string NewGroupUuid();

// On a connection of its own to the server's SQLite database. Every
// operation is one transaction under this store's lock; BEGIN IMMEDIATE
// keeps it atomic against the main store's connection too.
class SqliteCompetitionStore : public CompetitionStore {
 public:
  SqliteCompetitionStore(const std::filesystem::path& database, const CompetitionSettings& settings);
  ~SqliteCompetitionStore() override;
  SqliteCompetitionStore(const SqliteCompetitionStore&) = delete;
  SqliteCompetitionStore& operator=(const SqliteCompetitionStore&) = delete;

  std::optional<std::string> AddGroup(const std::string& name, const std::string& nameKey, int64_t now) override;
  std::vector<CompetitionGroup> ListGroups() override;
  std::optional<CompetitionGroup> FindGroup(const std::string& uuid) override;
  std::optional<CompetitionGroup> GroupOf(const std::string& accountId) override;
  std::vector<GroupMember> Members(const std::string& groupUuid, const std::string& weekId) override;
  JoinOutcome Join(const std::string& accountId, const std::string& groupUuid, int64_t now, int64_t limit) override;
  ExitOutcome Exit(const std::string& accountId, const std::string& groupUuid) override;
  std::optional<WeekRecord> Roll(int64_t now) override;
  std::optional<WeekRecord> LastClosedWeek(int64_t now) override;
  std::optional<int64_t> ReportScore(const std::string& weekId, const std::string& accountId, int64_t score,
                                     int64_t now) override;
  std::optional<int64_t> BestScore(const std::string& weekId, const std::string& accountId) override;
  std::vector<StandingRow> Individual(const WeekRecord& week) override;
  std::vector<StandingRow> Groups(const WeekRecord& week) override;
  std::optional<FrozenMembership> MembershipAtClose(const std::string& weekId, const std::string& accountId) override;
  bool IndividualClaimed(const std::string& weekId, const std::string& accountId) override;
  ClaimOutcome ClaimIndividual(const std::string& weekId, const std::string& accountId) override;
  ClaimOutcome ClaimGroupShare(const std::string& weekId, const std::string& accountId,
                               int64_t membersPerGroup) override;

 private:
  std::vector<StandingRow> LiveIndividual(const std::string& weekId);
  std::vector<StandingRow> LiveGroups(const std::string& weekId);
  void Close(const WeekRecord& week);
  int64_t Credit(const std::string& accountId, int64_t amount);
  int64_t Balance(const std::string& accountId);

  CompetitionSettings settings_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace server
