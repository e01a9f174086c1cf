#pragma once
#include "server/CompetitionStore.h"
#include "server/PgPool.h"

namespace server {

// The competitions' tables on PostgreSQL (made by PgStore's migrations), for
// several server processes: a join locks the player's account row and then
// the group's row, so two joins never both take a group's last place and a
// player is in one group; a week is closed under an advisory lock, once; a
// claim locks its result row, so it is paid once.
class PgCompetitionStore : public CompetitionStore {
 public:
  PgCompetitionStore(const PgSettings& settings, const CompetitionSettings& competition);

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
  std::vector<StandingRow> LiveIndividual(PgConnection& c, const std::string& weekId);
  std::vector<StandingRow> LiveGroups(PgConnection& c, const std::string& weekId);
  void Close(PgConnection& t, const WeekRecord& week);
  // Inside a claim's transaction: claims the row `claimSql` names and credits
  // `amount`, or answers AlreadyClaimed with the balance.
  ClaimOutcome Claim(PgConnection& t, const std::string& accountId, int64_t amount, bool claimed,
                     const char* claimSql, const std::string& weekId);

  CompetitionSettings settings_;
  PgPool pool_;
};

}  // namespace server
