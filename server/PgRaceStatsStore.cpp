/*
 * Stores an account's races, reads its competition places, and keeps expiring links and sessions
 * under their hashes. Add writes a race and trims the oldest ones; Races reads what is left. A
 * link from AddLink is spent by UseLink, which gives back its email key, while a session can be
 * found repeatedly until it expires or EndSession removes it. Expiry is judged by the caller's
 * `now`, and Prune deletes what has run out.
 */
#include "server/PgRaceStatsStore.h"

namespace server {

PgRaceStatsStore::PgRaceStatsStore(const PgSettings& settings) : pool_(settings) {}

// True only when a new row went in. An unknown account selects nothing to insert, and a row that
// meets a unique key is dropped; both give false and skip the trim.
bool PgRaceStatsStore::Add(const std::string& accountId, const RaceRecord& race, int64_t now, int64_t keepAtMost) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) {
    // Kept only for an account that exists, in the same statement.
    const bool added =
        t.Run("INSERT INTO race_stats (account_id, report_id, kind, played_at, wpm, accuracy, keys, received_at) "
              "SELECT id, $1, $2, $3, $4, $5, $6, $7 FROM accounts WHERE id = $8 ON CONFLICT DO NOTHING",
              PgParams()
                  .Text(race.reportId)
                  .Text(race.kind)
                  .Int(race.playedAt)
                  .Real(race.wpm)
                  .Real(race.accuracy)
                  .Text(KeysJson(race.keys))
                  .Int(now)
                  .Text(accountId))
            .Changed() > 0;
    if (added) {
      // Uses the same order as Races, so the newest by played_at stay. With keepAtMost 100 and 101
      // races the oldest goes, which can be the race just added if it was reported late; the
      // answer is still true.
      t.Run("DELETE FROM race_stats WHERE account_id = $1 AND report_id NOT IN (SELECT report_id FROM "
            "race_stats WHERE account_id = $1 ORDER BY played_at DESC, received_at DESC LIMIT $2)",
            PgParams().Text(accountId).Int(keepAtMost));
    }
    return added;
  });
}

// Knows stored races only: one that Add has trimmed away is no longer found.
bool PgRaceStatsStore::Has(const std::string& accountId, const std::string& reportId) {
  auto c = pool_.Take();
  PgResult r = c->Run("SELECT 1 FROM race_stats WHERE account_id = $1 AND report_id = $2",
                      PgParams().Text(accountId).Text(reportId));
  return r.Rows() > 0;
}

std::vector<RaceRecord> PgRaceStatsStore::Races(const std::string& accountId, int64_t limit) {
  auto c = pool_.Take();
  PgResult r = c->Run(
      "SELECT report_id, kind, played_at, wpm, accuracy, keys FROM race_stats WHERE account_id = $1 "
      "ORDER BY played_at DESC, received_at DESC LIMIT $2",
      PgParams().Text(accountId).Int(limit));
  std::vector<RaceRecord> races;
  // The query must sort newest first for LIMIT to keep the newest; walking backwards then returns
  // them oldest first. Races played at 1, 2 and 3 with limit 2 arrive as 3, 2 and leave as 2, 3.
  for (int row = r.Rows() - 1; row >= 0; --row) {
    races.push_back({r.Text(row, 0), r.Text(row, 1), r.Int(row, 2), r.Real(row, 3), r.Real(row, 4),
                     KeysFrom(r.Text(row, 5))});
  }
  return races;
}

// Unlike Races, the query's order is kept, so the competition that ended last comes first.
std::vector<CompetitionPlace> PgRaceStatsStore::Places(const std::string& accountId, int64_t limit) {
  auto c = pool_.Take();
  PgResult r = c->Run(
      "SELECT c.starts_at, c.ends_at, r.position, r.score FROM competition_results r JOIN "
      "competitions c ON c.uuid = r.competition_uuid WHERE r.account_id = $1 ORDER BY c.ends_at DESC LIMIT $2",
      PgParams().Text(accountId).Int(limit));
  std::vector<CompetitionPlace> places;
  for (int row = 0; row < r.Rows(); ++row) {
    places.push_back({r.Int(row, 0), r.Int(row, 1), r.Int(row, 2), r.Int(row, 3)});
  }
  return places;
}

// Adding a hash that is already there replaces its email key and expiry instead of failing.
void PgRaceStatsStore::AddLink(const std::string& codeHash, const std::string& emailKey, int64_t expiresAt) {
  auto c = pool_.Take();
  c->Run("INSERT INTO family_links (code_hash, email_key, expires_at) VALUES ($1, $2, $3) "
         "ON CONFLICT (code_hash) DO UPDATE SET email_key = excluded.email_key, expires_at = excluded.expires_at",
         PgParams().Text(codeHash).Text(emailKey).Int(expiresAt));
}

std::optional<std::string> PgRaceStatsStore::UseLink(const std::string& codeHash, int64_t now) {
  auto c = pool_.Take();
  // Single use, and an expired link goes too: the DELETE takes the row, so
  // of two uses at once only one gets it back.
  PgResult r = c->Run("DELETE FROM family_links WHERE code_hash = $1 RETURNING email_key, expires_at",
                      PgParams().Text(codeHash));
  // The expiry moment itself is too late: a link with expires_at 100 works at 99 but not at 100.
  // FindSession and Prune draw the line at the same point.
  if (r.Rows() == 0 || r.Int(0, 1) <= now) return std::nullopt;
  return r.Text(0, 0);
}

void PgRaceStatsStore::AddSession(const std::string& sessionHash, const Session& session, int64_t expiresAt) {
  auto c = pool_.Take();
  // No conflict clause here, unlike AddLink, so a hash refused by a unique key throws PgError and
  // leaves the existing session as it was.
  c->Run("INSERT INTO family_sessions (session_hash, email_key, csrf, expires_at) VALUES ($1, $2, $3, $4)",
         PgParams().Text(sessionHash).Text(session.emailKey).Text(session.csrf).Int(expiresAt));
}

std::optional<RaceStatsStore::Session> PgRaceStatsStore::FindSession(const std::string& sessionHash, int64_t now) {
  auto c = pool_.Take();
  // The expiry test stands in the query, so a session ends on time even when Prune has not run.
  PgResult r = c->Run("SELECT email_key, csrf FROM family_sessions WHERE session_hash = $1 AND expires_at > $2",
                      PgParams().Text(sessionHash).Int(now));
  if (r.Rows() == 0) return std::nullopt;
  return Session{r.Text(0, 0), r.Text(0, 1)};
}

// Ending a session that is unknown or already gone deletes nothing and is no error.
void PgRaceStatsStore::EndSession(const std::string& sessionHash) {
  auto c = pool_.Take();
  c->Run("DELETE FROM family_sessions WHERE session_hash = $1", PgParams().Text(sessionHash));
}

// Two statements without a shared transaction, so the links stay deleted if the second one fails.
// For the same `now`, they remove only rows that UseLink and FindSession would refuse anyway.
void PgRaceStatsStore::Prune(int64_t now) {
  auto c = pool_.Take();
  c->Run("DELETE FROM family_links WHERE expires_at <= $1", PgParams().Int(now));
  c->Run("DELETE FROM family_sessions WHERE expires_at <= $1", PgParams().Int(now));
}

}  // namespace server
