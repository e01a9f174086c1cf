/*
 * Keeps groups, memberships, weekly scores and frozen results in SQLite. The scores of an open
 * week are ranked afresh on each reading; Roll closes the weeks that have ended, and Close copies
 * their ranks, rewards and memberships into result tables, which serve later readings and claims.
 * Methods meant for callers lock mutex_ around the shared connection, while Close, the Live
 * queries, Credit and Balance rely on the lock their caller holds. Writes run in a transaction, so
 * a check and the change it allows belong together. Roll must have opened a week before
 * ReportScore accepts scores for it.
 */
#include "server/CompetitionStore.h"

#include <sqlite3.h>

#include <algorithm>

#include "server/CompetitionWeeks.h"
#include "server/Crypto.h"
#include "server/SqliteSideConnection.h"
#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"
#include "server/Store.h"

namespace server {

// 16 random bytes give 32 hex digits, cut into runs of 8, 4, 4, 4 and 12; the last substr takes
// what remains from digit 20.
std::string NewGroupUuid() {
  const std::string hex = Crypto::Hex(Crypto::RandomBytes(16));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// Sorts by score, highest first, then by the earlier time, then by id, so the order is the same on
// each reading and no two lines share a position. Scores 90, 90 and 80 reached at 200, 100 and 50
// put the second line first, the first line second and the third last. band turns a position into
// an index into the rewards, so it must return 0 to 7.
std::vector<StandingRow> RankLines(std::vector<RankedLine> lines, const CompetitionSettings::Rewards& rewards,
                                   int (*band)(int64_t)) {
  std::sort(lines.begin(), lines.end(), [](const RankedLine& a, const RankedLine& b) {
    if (a.row.score != b.row.score) return a.row.score > b.row.score;
    if (a.reachedAt != b.reachedAt) return a.reachedAt < b.reachedAt;
    return a.row.id < b.row.id;
  });
  std::vector<StandingRow> out;
  out.reserve(lines.size());
  for (auto& l : lines) {
    l.row.position = static_cast<int64_t>(out.size()) + 1;
    l.row.reward = rewards[static_cast<size_t>(band(l.row.position))];
    out.push_back(std::move(l.row));
  }
  return out;
}

namespace {

// Reads columns by number, so a query passed here must select uuid, starts_at, ends_at and closed
// in that order.
WeekRecord WeekFrom(const SqliteStatement& s) { return {s.Text(0), s.Int(1), s.Int(2), s.Int(3) != 0}; }

}  // namespace

SqliteCompetitionStore::SqliteCompetitionStore(const std::filesystem::path& database, const CompetitionSettings& settings)
    : settings_(settings) {
  db_ = OpenSideConnection(database, "the competitions");
}

SqliteCompetitionStore::~SqliteCompetitionStore() { sqlite3_close(db_); }

std::optional<std::string> SqliteCompetitionStore::AddGroup(const std::string& name, const std::string& nameKey,
                                                      int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  const std::string uuid = NewGroupUuid();
  SqliteStatement insert(db_,
                         "INSERT OR IGNORE INTO competition_groups (uuid, name, name_key, created_at) "
                         "VALUES (?, ?, ?, ?)");
  insert.BindText(1, uuid).BindText(2, name).BindText(3, nameKey).BindInt(4, now).Run();
  // An ignored insert changes no row and gives 0 here, which becomes nullopt for the caller. The
  // count belongs to the connection's latest write, so it is read before another statement can
  // replace it.
  const bool added = sqlite3_changes(db_) == 1;
  transaction.Commit();
  if (!added) return std::nullopt;
  return uuid;
}

// The LEFT JOIN keeps groups without members, and COUNT(m.account_id) skips their NULL, so they
// show 0; COUNT(*) would show 1.
std::vector<CompetitionGroup> SqliteCompetitionStore::ListGroups() {
  std::lock_guard lock(mutex_);
  SqliteStatement s(
      db_,
      "SELECT g.uuid, g.name, COUNT(m.account_id) FROM competition_groups g "
      "LEFT JOIN competition_members m ON m.group_uuid = g.uuid GROUP BY g.uuid ORDER BY g.created_at, g.name");
  std::vector<CompetitionGroup> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Int(2)});
  return out;
}

std::optional<CompetitionGroup> SqliteCompetitionStore::FindGroup(const std::string& uuid) {
  std::lock_guard lock(mutex_);
  SqliteStatement s(db_,
                    "SELECT g.uuid, g.name, (SELECT COUNT(*) FROM competition_members m WHERE m.group_uuid = g.uuid) "
                    "FROM competition_groups g WHERE g.uuid = ?");
  s.BindText(1, uuid);
  if (!s.Step()) return std::nullopt;
  return CompetitionGroup{s.Text(0), s.Text(1), s.Int(2)};
}

std::optional<CompetitionGroup> SqliteCompetitionStore::GroupOf(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  // m is the player's own row and leads to the group; x counts that group's members separately,
  // since the outer query is narrowed to one account.
  SqliteStatement s(db_,
                    "SELECT g.uuid, g.name, (SELECT COUNT(*) FROM competition_members x WHERE x.group_uuid = g.uuid) "
                    "FROM competition_members m JOIN competition_groups g ON g.uuid = m.group_uuid "
                    "WHERE m.account_id = ?");
  s.BindText(1, accountId);
  if (!s.Step()) return std::nullopt;
  return CompetitionGroup{s.Text(0), s.Text(1), s.Int(2)};
}

std::vector<GroupMember> SqliteCompetitionStore::Members(const std::string& groupUuid, const std::string& weekId) {
  std::lock_guard lock(mutex_);
  // The week is matched in the join and not in WHERE, so a member who has no score that week still
  // appears, with 0. That also makes the week id the first parameter and the group the second.
  SqliteStatement s(db_,
                    "SELECT m.account_id, a.username, COALESCE(c.score, 0) FROM competition_members m "
                    "JOIN accounts a ON a.id = m.account_id "
                    "LEFT JOIN competition_scores c ON c.account_id = m.account_id AND c.competition_uuid = ? "
                    "WHERE m.group_uuid = ? ORDER BY m.joined_at, m.account_id");
  s.BindText(1, weekId).BindText(2, groupUuid);
  std::vector<GroupMember> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Int(2)});
  return out;
}

// The order of the checks decides the answer: membership is looked up before the count, so a
// member of a full group hears AlreadyMember and not Full. The early returns come before the first
// write, so they leave nothing to commit. The inner blocks destroy each query's statement before
// the insert and the commit.
JoinOutcome SqliteCompetitionStore::Join(const std::string& accountId, const std::string& groupUuid, int64_t now,
                                   int64_t limit) {
  std::lock_guard lock(mutex_);
  // The count and the insert share one write transaction, so two joins at
  // once can never both take the last place.
  SqliteTransaction transaction(db_);
  {
    SqliteStatement group(db_, "SELECT 1 FROM competition_groups WHERE uuid = ?");
    group.BindText(1, groupUuid);
    if (!group.Step()) return JoinOutcome::NoSuchGroup;
  }
  {
    SqliteStatement account(db_, "SELECT 1 FROM accounts WHERE id = ?");
    account.BindText(1, accountId);
    if (!account.Step()) return JoinOutcome::NoSuchAccount;
  }
  {
    SqliteStatement mine(db_, "SELECT group_uuid FROM competition_members WHERE account_id = ?");
    mine.BindText(1, accountId);
    if (mine.Step()) return mine.Text(0) == groupUuid ? JoinOutcome::AlreadyMember : JoinOutcome::InAnotherGroup;
  }
  {
    SqliteStatement count(db_, "SELECT COUNT(*) FROM competition_members WHERE group_uuid = ?");
    count.BindText(1, groupUuid);
    // With a limit of 20, a count of 19 lets the player in as the twentieth, and a count of 20 is
    // refused.
    if (count.Step() && count.Int(0) >= limit) return JoinOutcome::Full;
  }
  SqliteStatement(db_, "INSERT INTO competition_members (account_id, group_uuid, joined_at) VALUES (?, ?, ?)")
      .BindText(1, accountId)
      .BindText(2, groupUuid)
      .BindInt(3, now)
      .Run();
  transaction.Commit();
  return JoinOutcome::Joined;
}

// Removes the player only from the group they name; a different or absent membership is reported
// and nothing is deleted. The memberships frozen for closed weeks are in another table and stay,
// so leaving does not take away a share of a closed week.
ExitOutcome SqliteCompetitionStore::Exit(const std::string& accountId, const std::string& groupUuid) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  {
    SqliteStatement mine(db_, "SELECT group_uuid FROM competition_members WHERE account_id = ?");
    mine.BindText(1, accountId);
    if (!mine.Step()) return ExitOutcome::NotInAnyGroup;
    if (mine.Text(0) != groupUuid) return ExitOutcome::InAnotherGroup;
  }
  SqliteStatement(db_, "DELETE FROM competition_members WHERE account_id = ?").BindText(1, accountId).Run();
  transaction.Commit();
  return ExitOutcome::Left;
}

// Can be called again at the same time without changing anything: ended weeks are already closed
// and the current week's insert is ignored. Ended weeks are closed even while the competitions are
// paused; then no week is opened and the result is nullopt.
std::optional<WeekRecord> SqliteCompetitionStore::Roll(int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  // The ended weeks are collected before the first Close, because Close updates the table this
  // query reads. The end is exclusive: a week with ends_at 1000 is closed at now 1000.
  std::vector<WeekRecord> ended;
  {
    SqliteStatement s(db_,
                      "SELECT uuid, starts_at, ends_at, closed FROM competitions WHERE closed = 0 AND ends_at <= ?");
    s.BindInt(1, now);
    while (s.Step()) ended.push_back(WeekFrom(s));
  }
  for (const auto& week : ended) Close(week);
  std::optional<WeekRecord> open;
  if (settings_.running) {
    const CompetitionWeek w = CompetitionWeeks::At(now, settings_.weekSeconds);
    SqliteStatement(db_, "INSERT OR IGNORE INTO competitions (uuid, starts_at, ends_at) VALUES (?, ?, ?)")
        .BindText(1, w.id)
        .BindInt(2, w.start)
        .BindInt(3, w.end)
        .Run();
    // The row is read back with closed = 0, so a clock set back into a week that is already closed
    // gives no open week and does not reopen it.
    SqliteStatement s(db_, "SELECT uuid, starts_at, ends_at, closed FROM competitions WHERE uuid = ? AND closed = 0");
    s.BindText(1, w.id);
    if (s.Step()) open = WeekFrom(s);
  }
  transaction.Commit();
  return open;
}

// Runs inside Roll's lock and transaction, so the copied results and the closed flag are committed
// together. Once the flag is set, Individual and Groups read the copies, and later score or
// membership changes no longer move the ranks.
void SqliteCompetitionStore::Close(const WeekRecord& week) {
  for (const auto& r : LiveIndividual(week.id)) {
    SqliteStatement(db_,
                    "INSERT INTO competition_results (competition_uuid, account_id, position, score, reward) "
                    "VALUES (?, ?, ?, ?, ?)")
        .BindText(1, week.id)
        .BindText(2, r.id)
        .BindInt(3, r.position)
        .BindInt(4, r.score)
        .BindInt(5, r.reward)
        .Run();
  }
  for (const auto& g : LiveGroups(week.id)) {
    SqliteStatement(db_,
                    "INSERT INTO competition_group_results (competition_uuid, group_uuid, group_name, position, score, "
                    "reward) VALUES (?, ?, ?, ?, ?, ?)")
        .BindText(1, week.id)
        .BindText(2, g.id)
        .BindText(3, g.name)
        .BindInt(4, g.position)
        .BindInt(5, g.score)
        .BindInt(6, g.reward)
        .Run();
  }
  // Memberships are copied as they stand at this moment, also for members without a score that
  // week; ClaimGroupShare asks for the group's reward and not for a score of the member's own.
  SqliteStatement(db_,
                  "INSERT INTO competition_group_members (competition_uuid, account_id, group_uuid) "
                  "SELECT ?, account_id, group_uuid FROM competition_members")
      .BindText(1, week.id)
      .Run();
  SqliteStatement(db_, "UPDATE competitions SET closed = 1 WHERE uuid = ?").BindText(1, week.id).Run();
}

// The test on ends_at matters when the clock is set back: a week closed under a later time is
// passed over until now reaches its end again.
std::optional<WeekRecord> SqliteCompetitionStore::LastClosedWeek(int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteStatement s(db_,
                    "SELECT uuid, starts_at, ends_at, closed FROM competitions WHERE closed = 1 AND ends_at <= ? "
                    "ORDER BY ends_at DESC LIMIT 1");
  s.BindInt(1, now);
  if (!s.Step()) return std::nullopt;
  return WeekFrom(s);
}

std::optional<int64_t> SqliteCompetitionStore::ReportScore(const std::string& weekId, const std::string& accountId,
                                                     int64_t score, int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  {
    // The week must be open and now must lie in it, from starts_at up to but not including
    // ends_at. Otherwise nothing is stored and the caller gets nullopt.
    SqliteStatement open(db_,
                         "SELECT 1 FROM competitions WHERE uuid = ? AND closed = 0 AND starts_at <= ? AND ? < ends_at");
    open.BindText(1, weekId).BindInt(2, now).BindInt(3, now);
    if (!open.Step()) return std::nullopt;
  }
  // Keeps a player's best score of the week. An equal score fails the WHERE and leaves reached_at
  // alone, so repeating a result does not cost the player their place in a tie: 60 at time 100 and
  // again at 200 stays at 100, while 72 at 300 replaces both values.
  SqliteStatement(
      db_,
      "INSERT INTO competition_scores (competition_uuid, account_id, score, reached_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (competition_uuid, account_id) DO UPDATE SET score = excluded.score, "
      "reached_at = excluded.reached_at WHERE excluded.score > competition_scores.score")
      .BindText(1, weekId)
      .BindText(2, accountId)
      .BindInt(3, score)
      .BindInt(4, now)
      .Run();
  int64_t best = score;
  {
    // Read back because the upsert may have kept an older, higher score: reporting 50 after 72
    // returns 72.
    SqliteStatement s(db_, "SELECT score FROM competition_scores WHERE competition_uuid = ? AND account_id = ?");
    s.BindText(1, weekId).BindText(2, accountId);
    if (s.Step()) best = s.Int(0);
  }
  transaction.Commit();
  return best;
}

std::optional<int64_t> SqliteCompetitionStore::BestScore(const std::string& weekId, const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteStatement s(db_, "SELECT score FROM competition_scores WHERE competition_uuid = ? AND account_id = ?");
  s.BindText(1, weekId).BindText(2, accountId);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

// Takes no lock, as Individual and Close call it with mutex_ already held. Scores of 0 are left
// out, so such players get no position and, at closing, no result row. Position and reward are
// filled in by RankLines.
std::vector<StandingRow> SqliteCompetitionStore::LiveIndividual(const std::string& weekId) {
  SqliteStatement s(db_,
                    "SELECT c.account_id, a.username, c.score, c.reached_at FROM competition_scores c "
                    "JOIN accounts a ON a.id = c.account_id WHERE c.competition_uuid = ? AND c.score > 0");
  s.BindText(1, weekId);
  std::vector<RankedLine> lines;
  while (s.Step()) lines.push_back({{s.Text(0), s.Text(1), s.Int(2)}, s.Int(3)});
  return RankLines(std::move(lines), settings_.individualRewards, &CompetitionWeeks::IndividualBand);
}

// Adds up the week's scores of the present members, so a player who changes groups takes their
// score along. Members with 60 at time 100 and 40 at time 300 give the group 100, reached at 300.
// Groups without a positive score drop out of the inner joins.
std::vector<StandingRow> SqliteCompetitionStore::LiveGroups(const std::string& weekId) {
  // A group reaches its score when its last counted member reached theirs.
  SqliteStatement s(db_,
                    "SELECT g.uuid, g.name, SUM(c.score), MAX(c.reached_at) FROM competition_groups g "
                    "JOIN competition_members m ON m.group_uuid = g.uuid "
                    "JOIN competition_scores c ON c.account_id = m.account_id AND c.competition_uuid = ? "
                    "WHERE c.score > 0 GROUP BY g.uuid");
  s.BindText(1, weekId);
  std::vector<RankedLine> lines;
  while (s.Step()) lines.push_back({{s.Text(0), s.Text(1), s.Int(2)}, s.Int(3)});
  return RankLines(std::move(lines), settings_.groupRewards, &CompetitionWeeks::GroupBand);
}

// An open week is ranked now; a closed one comes from the stored rows, whose positions and rewards
// stay the same even if the reward settings change. The username is still the account's present
// one, whereas Groups shows the group name stored at closing.
std::vector<StandingRow> SqliteCompetitionStore::Individual(const WeekRecord& week) {
  std::lock_guard lock(mutex_);
  if (!week.closed) return LiveIndividual(week.id);
  SqliteStatement s(db_,
                    "SELECT r.account_id, a.username, r.score, r.position, r.reward FROM competition_results r "
                    "JOIN accounts a ON a.id = r.account_id WHERE r.competition_uuid = ? ORDER BY r.position");
  s.BindText(1, week.id);
  std::vector<StandingRow> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Int(2), s.Int(3), s.Int(4)});
  return out;
}

std::vector<StandingRow> SqliteCompetitionStore::Groups(const WeekRecord& week) {
  std::lock_guard lock(mutex_);
  if (!week.closed) return LiveGroups(week.id);
  SqliteStatement s(db_,
                    "SELECT group_uuid, group_name, score, position, reward FROM competition_group_results "
                    "WHERE competition_uuid = ? ORDER BY position");
  s.BindText(1, week.id);
  std::vector<StandingRow> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Int(2), s.Int(3), s.Int(4)});
  return out;
}

// Answers for the group the player was in when the week was closed, which may differ from what
// GroupOf says now; nullopt means they were in none.
std::optional<CompetitionStore::FrozenMembership> SqliteCompetitionStore::MembershipAtClose(const std::string& weekId,
                                                                                      const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteStatement s(db_,
                    "SELECT group_uuid, claimed FROM competition_group_members WHERE competition_uuid = ? AND "
                    "account_id = ?");
  s.BindText(1, weekId).BindText(2, accountId);
  if (!s.Step()) return std::nullopt;
  return FrozenMembership{s.Text(0), s.Int(1) != 0};
}

bool SqliteCompetitionStore::IndividualClaimed(const std::string& weekId, const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteStatement s(db_, "SELECT claimed FROM competition_results WHERE competition_uuid = ? AND account_id = ?");
  s.BindText(1, weekId).BindText(2, accountId);
  // False also covers a player without a result for that week, so it does not by itself mean that
  // a reward is waiting.
  return s.Step() && s.Int(0) != 0;
}

// Adds to the balance within the caller's transaction, making the progress row if there is none.
// The sum stops at 2147483647: 2147483600 plus 100 ends there and not above it. The balance is
// read back, so the caller gets the capped value.
int64_t SqliteCompetitionStore::Credit(const std::string& accountId, int64_t amount) {
  SqliteStatement(db_,
                  "INSERT INTO progress (account_id, tokari) VALUES (?, MIN(?, 2147483647)) "
                  "ON CONFLICT (account_id) DO UPDATE SET tokari = MIN(tokari + excluded.tokari, 2147483647)")
      .BindText(1, accountId)
      .BindInt(2, amount)
      .Run();
  return Balance(accountId);
}

// A player without a progress row has 0. It takes no lock, since the claims call it while holding
// mutex_.
int64_t SqliteCompetitionStore::Balance(const std::string& accountId) {
  SqliteStatement s(db_, "SELECT tokari FROM progress WHERE account_id = ?");
  s.BindText(1, accountId);
  return s.Step() ? s.Int(0) : 0;
}

// The claimed mark and the credit share one transaction, so a reward is not paid without being
// marked, and a repeated claim finds the mark and gets the balance without a second payment.
ClaimOutcome SqliteCompetitionStore::ClaimIndividual(const std::string& weekId, const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  ClaimOutcome out;
  int64_t reward = 0;
  {
    SqliteStatement s(db_,
                      "SELECT reward, claimed FROM competition_results WHERE competition_uuid = ? AND account_id = ?");
    s.BindText(1, weekId).BindText(2, accountId);
    // No result row or a reward of 0 returns the default outcome. This comes before the claimed
    // test, so a place without a reward is not reported as AlreadyClaimed.
    if (!s.Step() || s.Int(0) <= 0) return out;
    if (s.Int(1) != 0) {
      out.kind = ClaimOutcome::Kind::AlreadyClaimed;
      out.balance = Balance(accountId);
      return out;
    }
    reward = s.Int(0);
  }
  SqliteStatement(db_, "UPDATE competition_results SET claimed = 1 WHERE competition_uuid = ? AND account_id = ?")
      .BindText(1, weekId)
      .BindText(2, accountId)
      .Run();
  out = {ClaimOutcome::Kind::Claimed, reward, Credit(accountId, reward)};
  transaction.Commit();
  return out;
}

// Pays one member's part of the group's reward, using the group frozen at closing. The reward is
// divided by membersPerGroup and not by the actual number of members, so a small group's members
// get no larger share: 4000 with 20 gives 200 each. membersPerGroup must not be zero.
ClaimOutcome SqliteCompetitionStore::ClaimGroupShare(const std::string& weekId, const std::string& accountId,
                                               int64_t membersPerGroup) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  ClaimOutcome out;
  int64_t share = 0;
  {
    SqliteStatement s(db_,
                      "SELECT r.reward, m.claimed FROM competition_group_members m "
                      "JOIN competition_group_results r ON r.competition_uuid = m.competition_uuid AND "
                      "r.group_uuid = m.group_uuid WHERE m.competition_uuid = ? AND m.account_id = ?");
    s.BindText(1, weekId).BindText(2, accountId);
    // The division drops the remainder, so a reward of 19 split by 20 gives 0 and counts as
    // nothing to claim.
    if (!s.Step() || s.Int(0) / membersPerGroup <= 0) return out;
    if (s.Int(1) != 0) {
      out.kind = ClaimOutcome::Kind::AlreadyClaimed;
      out.balance = Balance(accountId);
      return out;
    }
    share = s.Int(0) / membersPerGroup;
  }
  SqliteStatement(db_, "UPDATE competition_group_members SET claimed = 1 WHERE competition_uuid = ? AND account_id = ?")
      .BindText(1, weekId)
      .BindText(2, accountId)
      .Run();
  out = {ClaimOutcome::Kind::Claimed, share, Credit(accountId, share)};
  transaction.Commit();
  return out;
}

}  // namespace server
