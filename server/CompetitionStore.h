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

// The competitions' tables, on a connection of their own to the server's
// database (the schema is one of the store's migrations). Every operation is
// one transaction under this store's lock; BEGIN IMMEDIATE keeps it atomic
// against the main store's connection too. The rules of ranking and rewards
// live here because the close must apply them inside its transaction.
class CompetitionStore {
 public:
  static constexpr int64_t kMaxBalance = 2147483647;

  CompetitionStore(const std::filesystem::path& database, const CompetitionSettings& settings);
  ~CompetitionStore();
  CompetitionStore(const CompetitionStore&) = delete;
  CompetitionStore& operator=(const CompetitionStore&) = delete;

  // The uuid of the new group; nullopt when a group of that name (ignoring
  // case) exists.
  std::optional<std::string> AddGroup(const std::string& name, const std::string& nameKey, int64_t now);
  std::vector<CompetitionGroup> ListGroups();
  std::optional<CompetitionGroup> FindGroup(const std::string& uuid);
  std::optional<CompetitionGroup> GroupOf(const std::string& accountId);
  // Members in the order they joined, with their best score of `weekId`.
  std::vector<GroupMember> Members(const std::string& groupUuid, const std::string& weekId);
  JoinOutcome Join(const std::string& accountId, const std::string& groupUuid, int64_t now, int64_t limit);
  ExitOutcome Exit(const std::string& accountId, const std::string& groupUuid);

  // Closes every open week that has ended (one transaction: ranks, rewards
  // and memberships frozen) and, while the competitions run, opens the week of
  // `now`. Returns the open week, if any.
  std::optional<WeekRecord> Roll(int64_t now);
  // The newest closed week that ended at or before `now`.
  std::optional<WeekRecord> LastClosedWeek(int64_t now);

  // The player's best of the week after this report; nullopt when the week
  // is no longer open. A best is reached when first scored, so a later equal
  // score does not move the player up.
  std::optional<int64_t> ReportScore(const std::string& weekId, const std::string& accountId, int64_t score,
                                     int64_t now);
  std::optional<int64_t> BestScore(const std::string& weekId, const std::string& accountId);

  // The whole ranking of a week: live while it runs, frozen once closed.
  std::vector<StandingRow> Individual(const WeekRecord& week);
  std::vector<StandingRow> Groups(const WeekRecord& week);
  struct FrozenMembership {
    std::string groupUuid;
    bool claimed = false;
  };
  std::optional<FrozenMembership> MembershipAtClose(const std::string& weekId, const std::string& accountId);
  bool IndividualClaimed(const std::string& weekId, const std::string& accountId);

  // Marks the reward claimed and credits its Tokari in one transaction; a
  // reward already claimed credits nothing.
  ClaimOutcome ClaimIndividual(const std::string& weekId, const std::string& accountId);
  ClaimOutcome ClaimGroupShare(const std::string& weekId, const std::string& accountId, int64_t membersPerGroup);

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
