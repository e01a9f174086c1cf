/*
 * Keeps race reports and the family page's links and sessions in SQLite, and reads competition
 * places from the same database. The database methods share one connection and take the same mutex
 * first, which also keeps sqlite3_changes in Add from reporting another call's statement. Add and
 * UseLink run their steps in a transaction, so a reader never sees them half done. Tallies are
 * stored as JSON text by KeysJson and read back by KeysFrom. The class has no clock: callers pass
 * the time, and it must be in the same unit as the stored times.
 */
#include "server/RaceStatsStore.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "server/SqliteSideConnection.h"
#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"
#include "server/Store.h"

namespace server {

// Two hits, one miss and 750 ms for "a" become {"a":[2,1,750]}. The characters must be valid
// UTF-8, since dump throws on anything else.
std::string RaceStatsStore::KeysJson(const std::map<std::string, KeyTally>& keys) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [c, t] : keys) j[c] = {t.hits, t.misses, t.totalMs};
  return j.dump();
}

std::map<std::string, KeyTally> RaceStatsStore::KeysFrom(const std::string& text) {
  std::map<std::string, KeyTally> keys;
  // With exceptions off, unreadable text gives a discarded value, which is not an object, so the
  // result is an empty map. In a readable object, only entries that are not three integers are
  // skipped.
  auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return keys;
  for (const auto& [c, t] : j.items()) {
    if (t.is_array() && t.size() == 3 && t[0].is_number_integer() && t[1].is_number_integer() &&
        t[2].is_number_integer()) {
      keys[c] = {t[0].get<int64_t>(), t[1].get<int64_t>(), t[2].get<int64_t>()};
    }
  }
  return keys;
}

SqliteRaceStatsStore::SqliteRaceStatsStore(const std::filesystem::path& database) {
  db_ = OpenSideConnection(database, "the race statistics");
}

// sqlite3_close refuses while a statement is still open, so no method may keep a SqliteStatement
// beyond its own call.
SqliteRaceStatsStore::~SqliteRaceStatsStore() { sqlite3_close(db_); }

bool SqliteRaceStatsStore::Add(const std::string& accountId, const RaceRecord& race, int64_t now, int64_t keepAtMost) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  // Selecting the id from accounts means an account that is gone yields no row and nothing is
  // inserted; OR IGNORE alone would not cover a foreign key failure. It does cover a repeated
  // report id, leaving the first row as it was.
  SqliteStatement(db_,
                  "INSERT OR IGNORE INTO race_stats (account_id, report_id, kind, played_at, wpm, accuracy, keys, "
                  "received_at) SELECT id, ?, ?, ?, ?, ?, ?, ? FROM accounts WHERE id = ?")
      .BindText(1, race.reportId)
      .BindText(2, race.kind)
      .BindInt(3, race.playedAt)
      .BindReal(4, race.wpm)
      .BindReal(5, race.accuracy)
      .BindText(6, KeysJson(race.keys))
      .BindInt(7, now)
      .BindText(8, accountId)
      .Run();
  // Read before the DELETE below, which would replace the count. False means a repeat or an
  // unknown account.
  const bool added = sqlite3_changes(db_) > 0;
  if (added) {
    // Keeps the newest by time played, not by arrival. A very old race that arrives late can be
    // the row removed here, and Add still returns true.
    SqliteStatement(db_,
                    "DELETE FROM race_stats WHERE account_id = ?1 AND report_id NOT IN (SELECT report_id FROM "
                    "race_stats WHERE account_id = ?1 ORDER BY played_at DESC, received_at DESC LIMIT ?2)")
        .BindText(1, accountId)
        .BindInt(2, keepAtMost)
        .Run();
  }
  transaction.Commit();
  return added;
}

bool SqliteRaceStatsStore::Has(const std::string& accountId, const std::string& reportId) {
  std::lock_guard lock(mutex_);
  // Both columns form the key, so another player's report with the same id does not count.
  SqliteStatement select(db_, "SELECT 1 FROM race_stats WHERE account_id = ? AND report_id = ?");
  select.BindText(1, accountId).BindText(2, reportId);
  return select.Step();
}

std::vector<RaceRecord> SqliteRaceStatsStore::Races(const std::string& accountId, int64_t limit) {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_,
                         "SELECT report_id, kind, played_at, wpm, accuracy, keys FROM race_stats WHERE account_id = ? "
                         "ORDER BY played_at DESC, received_at DESC LIMIT ?");
  select.BindText(1, accountId).BindInt(2, limit);
  std::vector<RaceRecord> races;
  while (select.Step()) {
    races.push_back(
        {select.Text(0), select.Text(1), select.Int(2), select.Real(3), select.Real(4), KeysFrom(select.Text(5))});
  }
  // The query takes the newest rows first so that LIMIT drops the oldest; reversing then gives the
  // oldest-first order ProgressSummary::Of relies on.
  return {races.rbegin(), races.rend()};
}

std::vector<CompetitionPlace> SqliteRaceStatsStore::Places(const std::string& accountId, int64_t limit) {
  std::lock_guard lock(mutex_);
  // The latest to end comes first, and a result whose competition row is gone is left out by the
  // join.
  SqliteStatement select(db_,
                         "SELECT c.starts_at, c.ends_at, r.position, r.score FROM competition_results r JOIN "
                         "competitions c ON c.uuid = r.competition_uuid WHERE r.account_id = ? ORDER BY c.ends_at "
                         "DESC LIMIT ?");
  select.BindText(1, accountId).BindInt(2, limit);
  std::vector<CompetitionPlace> places;
  while (select.Step()) places.push_back({select.Int(0), select.Int(1), select.Int(2), select.Int(3)});
  return places;
}

void SqliteRaceStatsStore::AddLink(const std::string& codeHash, const std::string& emailKey, int64_t expiresAt) {
  std::lock_guard lock(mutex_);
  // Adding the same hash again replaces the row, so the link gets the new address key and expiry.
  SqliteStatement(db_, "INSERT OR REPLACE INTO family_links (code_hash, email_key, expires_at) VALUES (?, ?, ?)")
      .BindText(1, codeHash)
      .BindText(2, emailKey)
      .BindInt(3, expiresAt)
      .Run();
}

// Looking up and deleting under one lock and transaction means a code gives its address key at
// most once.
std::optional<std::string> SqliteRaceStatsStore::UseLink(const std::string& codeHash, int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  std::string emailKey;
  {
    SqliteStatement select(db_, "SELECT email_key, expires_at FROM family_links WHERE code_hash = ?");
    select.BindText(1, codeHash);
    if (!select.Step()) return std::nullopt;
    emailKey = select.Text(0);
    // Cleared instead of returning at once, so that the DELETE below still runs for an expired
    // link. A link is already expired in the second named by expires_at.
    if (select.Int(1) <= now) emailKey.clear();
  }
  // Single use, and an expired link goes too.
  SqliteStatement(db_, "DELETE FROM family_links WHERE code_hash = ?").BindText(1, codeHash).Run();
  transaction.Commit();
  if (emailKey.empty()) return std::nullopt;
  return emailKey;
}

void SqliteRaceStatsStore::AddSession(const std::string& sessionHash, const Session& session, int64_t expiresAt) {
  std::lock_guard lock(mutex_);
  // A plain INSERT: unlike a link, an existing session with the same hash is not overwritten.
  SqliteStatement(db_, "INSERT INTO family_sessions (session_hash, email_key, csrf, expires_at) VALUES (?, ?, ?, ?)")
      .BindText(1, sessionHash)
      .BindText(2, session.emailKey)
      .BindText(3, session.csrf)
      .BindInt(4, expiresAt)
      .Run();
}

std::optional<RaceStatsStore::Session> SqliteRaceStatsStore::FindSession(const std::string& sessionHash, int64_t now) {
  std::lock_guard lock(mutex_);
  // The expiry is part of the query, so a session that has run out is not found even before Prune
  // removes it. Finding a session does not extend it.
  SqliteStatement select(db_, "SELECT email_key, csrf FROM family_sessions WHERE session_hash = ? AND expires_at > ?");
  select.BindText(1, sessionHash).BindInt(2, now);
  if (!select.Step()) return std::nullopt;
  return Session{select.Text(0), select.Text(1)};
}

void SqliteRaceStatsStore::EndSession(const std::string& sessionHash) {
  std::lock_guard lock(mutex_);
  // An unknown hash deletes nothing and is not an error, so ending a session twice does no harm.
  SqliteStatement(db_, "DELETE FROM family_sessions WHERE session_hash = ?").BindText(1, sessionHash).Run();
}

// Only frees space: UseLink and FindSession check the expiry themselves, so running this late does
// not bring an expired row back to use.
void SqliteRaceStatsStore::Prune(int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_, "DELETE FROM family_links WHERE expires_at <= ?").BindInt(1, now).Run();
  SqliteStatement(db_, "DELETE FROM family_sessions WHERE expires_at <= ?").BindInt(1, now).Run();
}

}  // namespace server
