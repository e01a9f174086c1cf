#pragma once

namespace server {

// The weekly competitions' tables. A week's scores are live until the week
// closes; the close copies ranks, rewards and group memberships into the
// results tables, which never change after that except for their claimed flags.
inline constexpr const char* kCompetitionSchema = R"sql(
CREATE TABLE competition_groups (
  uuid       TEXT PRIMARY KEY,
  name       TEXT NOT NULL,
  name_key   TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE TABLE competition_members (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  group_uuid TEXT NOT NULL REFERENCES competition_groups(uuid) ON DELETE CASCADE,
  joined_at  INTEGER NOT NULL
);
CREATE INDEX competition_members_by_group ON competition_members(group_uuid);
CREATE TABLE competitions (
  uuid      TEXT PRIMARY KEY,
  starts_at INTEGER NOT NULL,
  ends_at   INTEGER NOT NULL,
  closed    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX competitions_by_end ON competitions(closed, ends_at);
CREATE TABLE competition_scores (
  competition_uuid TEXT NOT NULL REFERENCES competitions(uuid) ON DELETE CASCADE,
  account_id       TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  score            INTEGER NOT NULL,
  reached_at       INTEGER NOT NULL,
  PRIMARY KEY (competition_uuid, account_id)
);
CREATE TABLE competition_results (
  competition_uuid TEXT NOT NULL REFERENCES competitions(uuid) ON DELETE CASCADE,
  account_id       TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  position         INTEGER NOT NULL,
  score            INTEGER NOT NULL,
  reward           INTEGER NOT NULL,
  claimed          INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (competition_uuid, account_id)
);
CREATE TABLE competition_group_results (
  competition_uuid TEXT NOT NULL REFERENCES competitions(uuid) ON DELETE CASCADE,
  group_uuid       TEXT NOT NULL,
  group_name       TEXT NOT NULL,
  position         INTEGER NOT NULL,
  score            INTEGER NOT NULL,
  reward           INTEGER NOT NULL,
  PRIMARY KEY (competition_uuid, group_uuid)
);
CREATE TABLE competition_group_members (
  competition_uuid TEXT NOT NULL REFERENCES competitions(uuid) ON DELETE CASCADE,
  account_id       TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  group_uuid       TEXT NOT NULL,
  claimed          INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (competition_uuid, account_id)
);
)sql";

}  // namespace server
