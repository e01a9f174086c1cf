#pragma once

namespace server {

// The races a registered player reported (one row each, its keys summed per
// character as JSON {"a": [hits, misses, total ms]}), and what the family page
// keeps: its sign-in links and sessions, both only as hashes. A link or
// session names the parent's address key, not a child, so it goes when it
// expires rather than with a child's account.
inline constexpr const char* kRaceStatsSchema = R"sql(
CREATE TABLE race_stats (
  account_id  TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  report_id   TEXT NOT NULL,
  kind        TEXT NOT NULL,
  played_at   INTEGER NOT NULL,
  wpm         REAL NOT NULL,
  accuracy    REAL NOT NULL,
  keys        TEXT NOT NULL,
  received_at INTEGER NOT NULL,
  PRIMARY KEY (account_id, report_id)
);
CREATE INDEX race_stats_by_time ON race_stats(account_id, played_at);
CREATE TABLE family_links (
  code_hash  TEXT PRIMARY KEY,
  email_key  TEXT NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE family_sessions (
  session_hash TEXT PRIMARY KEY,
  email_key    TEXT NOT NULL,
  csrf         TEXT NOT NULL,
  expires_at   INTEGER NOT NULL
);
)sql";

}  // namespace server
