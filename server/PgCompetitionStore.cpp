/*
 * Runs the weekly competition on PostgreSQL: groups and their members, scores, standings and
 * reward claims. Roll moves time forward: it closes ended weeks and opens the current one, and
 * ReportScore accepts scores only for an open week. Standings are computed from live scores until
 * Close freezes positions, rewards and memberships into result tables, which then serve the
 * standings and the claims. Methods take a connection from the pool, and since several server
 * processes may work on the same database, ordering between them rests on row locks and an
 * advisory lock, not on a mutex.
 */
#include "server/PgCompetitionStore.h"

#include "server/CompetitionWeeks.h"

namespace server {

namespace {

// Any constant of this program: every server process closes weeks under it.
constexpr int64_t kWeekLock = 7150125;

// WeekAt reads these columns by position, so their order must match it. The trailing space lets
// callers append a WHERE clause.
constexpr const char* kWeekColumns = "SELECT uuid, starts_at, ends_at, closed FROM competitions ";

WeekRecord WeekAt(const PgResult& r, int row) { return {r.Text(row, 0), r.Int(row, 1), r.Int(row, 2), r.Int(row, 3) != 0}; }

// An account without a progress row has a balance of 0.
int64_t Balance(PgConnection& t, const std::string& accountId) {
  PgResult r = t.Run("SELECT tokari FROM progress WHERE account_id = $1", PgParams().Text(accountId));
  return r.Rows() > 0 ? r.Int(0, 0) : 0;
}

}  // namespace

PgCompetitionStore::PgCompetitionStore(const PgSettings& settings, const CompetitionSettings& competition)
    : settings_(competition), pool_(settings) {}

std::optional<std::string> PgCompetitionStore::AddGroup(const std::string& name, const std::string& nameKey,
                                                        int64_t now) {
  auto c = pool_.Take();
  const std::string uuid = NewGroupUuid();
  // The conflict clause names no column, so a clash on any unique key inserts nothing. The
  // changed-row count then tells a new group from a refused one, without a separate look-up that
  // another process could overtake.
  if (c->Run("INSERT INTO competition_groups (uuid, name, name_key, created_at) VALUES ($1, $2, $3, $4) "
             "ON CONFLICT DO NOTHING",
             PgParams().Text(uuid).Text(name).Text(nameKey).Int(now))
          .Changed() != 1) {
    return std::nullopt;
  }
  return uuid;
}

std::vector<CompetitionGroup> PgCompetitionStore::ListGroups() {
  auto c = pool_.Take();
  // The LEFT JOIN keeps groups without members, and COUNT(m.account_id) skips the null it yields
  // for them, so an empty group shows 0 where COUNT(*) would show 1.
  PgResult r = c->Run(
      "SELECT g.uuid, g.name, COUNT(m.account_id) FROM competition_groups g "
      "LEFT JOIN competition_members m ON m.group_uuid = g.uuid GROUP BY g.uuid ORDER BY g.created_at, g.name");
  std::vector<CompetitionGroup> out;
  for (int row = 0; row < r.Rows(); ++row) out.push_back({r.Text(row, 0), r.Text(row, 1), r.Int(row, 2)});
  return out;
}

std::optional<CompetitionGroup> PgCompetitionStore::FindGroup(const std::string& uuid) {
  auto c = pool_.Take();
  PgResult r = c->Run(
      "SELECT g.uuid, g.name, (SELECT COUNT(*) FROM competition_members m WHERE m.group_uuid = g.uuid) "
      "FROM competition_groups g WHERE g.uuid = $1",
      PgParams().Text(uuid));
  if (r.Rows() == 0) return std::nullopt;
  return CompetitionGroup{r.Text(0, 0), r.Text(0, 1), r.Int(0, 2)};
}

std::optional<CompetitionGroup> PgCompetitionStore::GroupOf(const std::string& accountId) {
  auto c = pool_.Take();
  // The count uses its own alias x, so it covers the whole group and not just this account's
  // membership row.
  PgResult r = c->Run(
      "SELECT g.uuid, g.name, (SELECT COUNT(*) FROM competition_members x WHERE x.group_uuid = g.uuid) "
      "FROM competition_members m JOIN competition_groups g ON g.uuid = m.group_uuid WHERE m.account_id = $1",
      PgParams().Text(accountId));
  if (r.Rows() == 0) return std::nullopt;
  return CompetitionGroup{r.Text(0, 0), r.Text(0, 1), r.Int(0, 2)};
}

std::vector<GroupMember> PgCompetitionStore::Members(const std::string& groupUuid, const std::string& weekId) {
  auto c = pool_.Take();
  // The week is matched in the join condition, not in WHERE: a member with no score that week
  // stays in the list with 0. Members come in the order they joined.
  PgResult r = c->Run(
      "SELECT m.account_id, a.username, COALESCE(c.score, 0) FROM competition_members m "
      "JOIN accounts a ON a.id = m.account_id "
      "LEFT JOIN competition_scores c ON c.account_id = m.account_id AND c.competition_uuid = $1 "
      "WHERE m.group_uuid = $2 ORDER BY m.joined_at, m.account_id",
      PgParams().Text(weekId).Text(groupUuid));
  std::vector<GroupMember> out;
  for (int row = 0; row < r.Rows(); ++row) out.push_back({r.Text(row, 0), r.Text(row, 1), r.Int(row, 2)});
  return out;
}

// Locks the account and the group, then checks, then inserts. The account lock keeps two joins of
// one account from both finding it without a group, and the group lock makes joins to one group
// take turns at the member count.
JoinOutcome PgCompetitionStore::Join(const std::string& accountId, const std::string& groupUuid, int64_t now,
                                     int64_t limit) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) {
    // Always the account first, then the group: the same order everywhere,
    // so two joins never wait for each other in a circle.
    if (t.Run("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", PgParams().Text(accountId)).Rows() == 0) {
      return JoinOutcome::NoSuchAccount;
    }
    if (t.Run("SELECT 1 FROM competition_groups WHERE uuid = $1 FOR NO KEY UPDATE", PgParams().Text(groupUuid))
            .Rows() == 0) {
      return JoinOutcome::NoSuchGroup;
    }
    PgResult mine = t.Run("SELECT group_uuid FROM competition_members WHERE account_id = $1", PgParams().Text(accountId));
    // Checked before the limit, so a member of a full group hears AlreadyMember and not Full.
    if (mine.Rows() > 0) return mine.Text(0, 0) == groupUuid ? JoinOutcome::AlreadyMember : JoinOutcome::InAnotherGroup;
    // With a limit of 4 and 3 members, the join holding the group lock counts 3 and goes in; the
    // next one counts 4 and gets Full.
    if (t.Run("SELECT COUNT(*) FROM competition_members WHERE group_uuid = $1", PgParams().Text(groupUuid)).Int(0, 0) >=
        limit) {
      return JoinOutcome::Full;
    }
    t.Run("INSERT INTO competition_members (account_id, group_uuid, joined_at) VALUES ($1, $2, $3)",
          PgParams().Text(accountId).Text(groupUuid).Int(now));
    return JoinOutcome::Joined;
  });
}

ExitOutcome PgCompetitionStore::Exit(const std::string& accountId, const std::string& groupUuid) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) {
    // The same account lock as in Join, so a join and an exit of one account take turns. Its
    // result is not looked at: an unknown account has no membership and ends as NotInAnyGroup.
    t.Run("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", PgParams().Text(accountId));
    PgResult mine = t.Run("SELECT group_uuid FROM competition_members WHERE account_id = $1", PgParams().Text(accountId));
    if (mine.Rows() == 0) return ExitOutcome::NotInAnyGroup;
    // The caller must name the group the account is really in; a stale group id removes nothing.
    if (mine.Text(0, 0) != groupUuid) return ExitOutcome::InAnotherGroup;
    t.Run("DELETE FROM competition_members WHERE account_id = $1", PgParams().Text(accountId));
    return ExitOutcome::Left;
  });
}

// Closes ended weeks and returns the current open one, or nullopt when competitions are not
// running or the current week is already closed. It first tries two plain reads, and only when
// there is a week to close or open does it go on to the locked transaction.
std::optional<WeekRecord> PgCompetitionStore::Roll(int64_t now) {
  auto c = pool_.Take();
  const CompetitionWeek current = CompetitionWeeks::At(now, settings_.weekSeconds);
  // Nearly every call finds nothing to close and the week open: that is
  // answered without the lock every process would otherwise queue on.
  {
    PgResult ended = c->Run("SELECT 1 FROM competitions WHERE closed = 0 AND ends_at <= $1 LIMIT 1",
                            PgParams().Int(now));
    if (ended.Rows() == 0) {
      // Not running stops new weeks from opening, but weeks that have ended are still closed
      // further down, so their results can be claimed.
      if (!settings_.running) return std::nullopt;
      PgResult open = c->Run((std::string(kWeekColumns) + "WHERE uuid = $1 AND closed = 0").c_str(),
                             PgParams().Text(current.id));
      if (open.Rows() > 0) return WeekAt(open, 0);
    }
  }
  return InPgTransaction(*c, [&](PgConnection& t) -> std::optional<WeekRecord> {
    // Held until the transaction ends, so one process at a time closes and opens weeks. Without it
    // two processes could both find a week ended and both insert its results.
    t.Run("SELECT pg_advisory_xact_lock($1)", PgParams().Int(kWeekLock));
    // Read after the lock: a week another process closed meanwhile is seen closed.
    PgResult ended = t.Run((std::string(kWeekColumns) + "WHERE closed = 0 AND ends_at <= $1").c_str(),
                           PgParams().Int(now));
    // Closes each ended week still open, not just the latest, as several may be waiting if Roll
    // was not called for a while.
    for (int row = 0; row < ended.Rows(); ++row) Close(t, WeekAt(ended, row));
    if (!settings_.running) return std::nullopt;
    // The row may already be there, opened by another process between the first look and the lock.
    // It is then kept as it is and read back below.
    t.Run("INSERT INTO competitions (uuid, starts_at, ends_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
          PgParams().Text(current.id).Int(current.start).Int(current.end));
    PgResult open = t.Run((std::string(kWeekColumns) + "WHERE uuid = $1 AND closed = 0").c_str(),
                          PgParams().Text(current.id));
    if (open.Rows() == 0) return std::nullopt;
    return WeekAt(open, 0);
  });
}

// Freezes a week, and must run inside Roll's transaction under the week lock. The standings are
// worked out from the live tables and stored with their rewards, so later scores, group changes or
// new reward settings leave them alone. A failure part way must undo the whole transaction, or a
// retry would insert the same results again.
void PgCompetitionStore::Close(PgConnection& t, const WeekRecord& week) {
  for (const auto& r : LiveIndividual(t, week.id)) {
    t.Run("INSERT INTO competition_results (competition_uuid, account_id, position, score, reward) "
          "VALUES ($1, $2, $3, $4, $5)",
          PgParams().Text(week.id).Text(r.id).Int(r.position).Int(r.score).Int(r.reward));
  }
  for (const auto& g : LiveGroups(t, week.id)) {
    t.Run("INSERT INTO competition_group_results (competition_uuid, group_uuid, group_name, position, score, reward) "
          "VALUES ($1, $2, $3, $4, $5, $6)",
          PgParams().Text(week.id).Text(g.id).Text(g.name).Int(g.position).Int(g.score).Int(g.reward));
  }
  // Copies the membership of each account, with or without a score. ClaimGroupShare goes by this
  // copy, so a player who leaves or switches groups afterwards still has the share of the group
  // they were in at the close.
  t.Run("INSERT INTO competition_group_members (competition_uuid, account_id, group_uuid) "
        "SELECT $1, account_id, group_uuid FROM competition_members",
        PgParams().Text(week.id));
  // From here on Roll no longer picks the week up, ReportScore refuses it and LastClosedWeek can
  // return it.
  t.Run("UPDATE competitions SET closed = 1 WHERE uuid = $1", PgParams().Text(week.id));
}

// Takes the closed week with the latest end that is not after now, or nullopt when none has been
// closed yet.
std::optional<WeekRecord> PgCompetitionStore::LastClosedWeek(int64_t now) {
  auto c = pool_.Take();
  PgResult r = c->Run((std::string(kWeekColumns) + "WHERE closed = 1 AND ends_at <= $1 ORDER BY ends_at DESC LIMIT 1")
                          .c_str(),
                      PgParams().Int(now));
  if (r.Rows() == 0) return std::nullopt;
  return WeekAt(r, 0);
}

// Returns the player's best score of the week after this report, or nullopt when the week is
// unknown, closed or does not contain now. The end is exclusive: a report at exactly ends_at is
// refused.
std::optional<int64_t> PgCompetitionStore::ReportScore(const std::string& weekId, const std::string& accountId,
                                                       int64_t score, int64_t now) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> std::optional<int64_t> {
    // FOR SHARE: a close (which updates the row) waits for this report, and
    // this report for a close under way, so no score lands after its week's
    // ranks were frozen.
    if (t.Run("SELECT 1 FROM competitions WHERE uuid = $1 AND closed = 0 AND starts_at <= $2 AND $2 < ends_at "
              "FOR SHARE",
              PgParams().Text(weekId).Int(now))
            .Rows() == 0) {
      return std::nullopt;
    }
    // Only a higher score replaces the row. With a best of 500, a report of 300 changes nothing
    // and 500 is returned, while 700 replaces both score and time. Another 500 keeps the earlier
    // reached_at, so repeating a score does not make it look later.
    t.Run(
        "INSERT INTO competition_scores (competition_uuid, account_id, score, reached_at) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (competition_uuid, account_id) DO UPDATE SET score = excluded.score, "
        "reached_at = excluded.reached_at WHERE excluded.score > competition_scores.score",
        PgParams().Text(weekId).Text(accountId).Int(score).Int(now));
    PgResult s = t.Run("SELECT score FROM competition_scores WHERE competition_uuid = $1 AND account_id = $2",
                       PgParams().Text(weekId).Text(accountId));
    return s.Rows() > 0 ? s.Int(0, 0) : score;
  });
}

// Unlike ReportScore this does not ask whether the week is open. No row gives nullopt, which the
// caller can tell from a stored 0.
std::optional<int64_t> PgCompetitionStore::BestScore(const std::string& weekId, const std::string& accountId) {
  auto c = pool_.Take();
  PgResult s = c->Run("SELECT score FROM competition_scores WHERE competition_uuid = $1 AND account_id = $2",
                      PgParams().Text(weekId).Text(accountId));
  if (s.Rows() == 0) return std::nullopt;
  return s.Int(0, 0);
}

// Works on the caller's connection, so Close can run it inside its transaction and Individual on a
// plain pooled one. Scores of 0 are left out and get no position.
std::vector<StandingRow> PgCompetitionStore::LiveIndividual(PgConnection& c, const std::string& weekId) {
  PgResult r = c.Run(
      "SELECT c.account_id, a.username, c.score, c.reached_at FROM competition_scores c "
      "JOIN accounts a ON a.id = c.account_id WHERE c.competition_uuid = $1 AND c.score > 0",
      PgParams().Text(weekId));
  std::vector<RankedLine> lines;
  for (int row = 0; row < r.Rows(); ++row) {
    // The time the score was reached travels beside the row, because RankLines takes it along with
    // the score.
    lines.push_back({{r.Text(row, 0), r.Text(row, 1), r.Int(row, 2)}, r.Int(row, 3)});
  }
  return RankLines(std::move(lines), settings_.individualRewards, &CompetitionWeeks::IndividualBand);
}

// Adds up the scores of a group's present members, so a player who changes groups during the week
// takes their score along. Members with 40 points at time 100 and 60 at time 250 give the group
// 100 points, reached at 250. A group in which nobody has scored gets no line.
std::vector<StandingRow> PgCompetitionStore::LiveGroups(PgConnection& c, const std::string& weekId) {
  // A group reaches its score when its last counted member reached theirs.
  PgResult r = c.Run(
      "SELECT g.uuid, g.name, SUM(c.score), MAX(c.reached_at) FROM competition_groups g "
      "JOIN competition_members m ON m.group_uuid = g.uuid "
      "JOIN competition_scores c ON c.account_id = m.account_id AND c.competition_uuid = $1 "
      "WHERE c.score > 0 GROUP BY g.uuid",
      PgParams().Text(weekId));
  std::vector<RankedLine> lines;
  for (int row = 0; row < r.Rows(); ++row) {
    lines.push_back({{r.Text(row, 0), r.Text(row, 1), r.Int(row, 2)}, r.Int(row, 3)});
  }
  return RankLines(std::move(lines), settings_.groupRewards, &CompetitionWeeks::GroupBand);
}

// The passed record decides between live and frozen standings, so a WeekRecord read before the
// close still leads to the live computation. For a closed week the positions and rewards are the
// stored ones, but the username is the account's present one.
std::vector<StandingRow> PgCompetitionStore::Individual(const WeekRecord& week) {
  auto c = pool_.Take();
  if (!week.closed) return LiveIndividual(*c, week.id);
  PgResult r = c->Run(
      "SELECT r.account_id, a.username, r.score, r.position, r.reward FROM competition_results r "
      "JOIN accounts a ON a.id = r.account_id WHERE r.competition_uuid = $1 ORDER BY r.position",
      PgParams().Text(week.id));
  std::vector<StandingRow> out;
  for (int row = 0; row < r.Rows(); ++row) {
    out.push_back({r.Text(row, 0), r.Text(row, 1), r.Int(row, 2), r.Int(row, 3), r.Int(row, 4)});
  }
  return out;
}

std::vector<StandingRow> PgCompetitionStore::Groups(const WeekRecord& week) {
  auto c = pool_.Take();
  if (!week.closed) return LiveGroups(*c, week.id);
  // The name was stored at the close, so no join to competition_groups is needed and the standings
  // keep the name the group had then.
  PgResult r = c->Run(
      "SELECT group_uuid, group_name, score, position, reward FROM competition_group_results "
      "WHERE competition_uuid = $1 ORDER BY position",
      PgParams().Text(week.id));
  std::vector<StandingRow> out;
  for (int row = 0; row < r.Rows(); ++row) {
    out.push_back({r.Text(row, 0), r.Text(row, 1), r.Int(row, 2), r.Int(row, 3), r.Int(row, 4)});
  }
  return out;
}

// The claimed flag here belongs to the account's group share; the individual reward has its own in
// competition_results. nullopt means the account was in no group at the close, or the week was
// never closed.
std::optional<CompetitionStore::FrozenMembership> PgCompetitionStore::MembershipAtClose(const std::string& weekId,
                                                                                        const std::string& accountId) {
  auto c = pool_.Take();
  PgResult r = c->Run(
      "SELECT group_uuid, claimed FROM competition_group_members WHERE competition_uuid = $1 AND account_id = $2",
      PgParams().Text(weekId).Text(accountId));
  if (r.Rows() == 0) return std::nullopt;
  return FrozenMembership{r.Text(0, 0), r.Int(0, 1) != 0};
}

bool PgCompetitionStore::IndividualClaimed(const std::string& weekId, const std::string& accountId) {
  auto c = pool_.Take();
  PgResult r = c->Run("SELECT claimed FROM competition_results WHERE competition_uuid = $1 AND account_id = $2",
                      PgParams().Text(weekId).Text(accountId));
  // No result row also gives false, so false alone does not mean there is a reward to claim.
  return r.Rows() > 0 && r.Int(0, 0) != 0;
}

// The shared end of both claims. The caller must have read claimed under a row lock in this same
// transaction; otherwise two claims could both see it unset and both be credited. Marking and
// crediting also stand or fall together there.
ClaimOutcome PgCompetitionStore::Claim(PgConnection& t, const std::string& accountId, int64_t amount, bool claimed,
                                       const char* claimSql, const std::string& weekId) {
  if (claimed) return {ClaimOutcome::Kind::AlreadyClaimed, 0, Balance(t, accountId)};
  // Both callers' statements must take the week as $1 and the account as $2.
  t.Run(claimSql, PgParams().Text(weekId).Text(accountId));
  // Creates the progress row if needed and caps the balance at kMaxBalance: 2147483600 plus 100
  // becomes 2147483647. RETURNING hands back the new balance without a second read.
  PgResult credited = t.Run(
      "INSERT INTO progress (account_id, tokari) VALUES ($1, LEAST($2, $3)) "
      "ON CONFLICT (account_id) DO UPDATE SET tokari = LEAST(progress.tokari + excluded.tokari, $3) RETURNING tokari",
      PgParams().Text(accountId).Int(amount).Int(kMaxBalance));
  return {ClaimOutcome::Kind::Claimed, amount, credited.Int(0, 0)};
}

// The result row is locked first: a second claim at the same moment, from
// any process, waits and then finds it claimed.
ClaimOutcome PgCompetitionStore::ClaimIndividual(const std::string& weekId, const std::string& accountId) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> ClaimOutcome {
    PgResult r = t.Run(
        "SELECT reward, claimed FROM competition_results WHERE competition_uuid = $1 AND account_id = $2 FOR UPDATE",
        PgParams().Text(weekId).Text(accountId));
    // No result or no reward ends with the default outcome, before anything is marked or written.
    if (r.Rows() == 0 || r.Int(0, 0) <= 0) return {};
    return Claim(t, accountId, r.Int(0, 0), r.Int(0, 1) != 0,
                 "UPDATE competition_results SET claimed = 1 WHERE competition_uuid = $1 AND account_id = $2", weekId);
  });
}

// Pays one member's share of the group's reward. The reward is divided by membersPerGroup, not by
// how many members the group really had, and membersPerGroup must not be 0.
ClaimOutcome PgCompetitionStore::ClaimGroupShare(const std::string& weekId, const std::string& accountId,
                                                 int64_t membersPerGroup) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> ClaimOutcome {
    // FOR UPDATE OF m locks only this account's membership row, not the group result, so members
    // of one group can claim at the same time while a double claim by one account waits.
    PgResult r = t.Run(
        "SELECT r.reward, m.claimed FROM competition_group_members m "
        "JOIN competition_group_results r ON r.competition_uuid = m.competition_uuid AND r.group_uuid = m.group_uuid "
        "WHERE m.competition_uuid = $1 AND m.account_id = $2 FOR UPDATE OF m",
        PgParams().Text(weekId).Text(accountId));
    // The division drops the remainder: 1000 among 3 gives 333 each. A reward of 2 among 3 gives
    // 0, which counts as nothing to claim.
    if (r.Rows() == 0 || r.Int(0, 0) / membersPerGroup <= 0) return {};
    return Claim(t, accountId, r.Int(0, 0) / membersPerGroup, r.Int(0, 1) != 0,
                 "UPDATE competition_group_members SET claimed = 1 WHERE competition_uuid = $1 AND account_id = $2",
                 weekId);
  });
}

}  // namespace server
