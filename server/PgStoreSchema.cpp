// The PostgreSQL form of the store's migrations, version for version the
// same changes as SqliteStore's: BIGINT for SQLite's 64-bit INTEGER, BYTEA
// for BLOB, BIGSERIAL for a row id that orders rows.
#include "server/PgStore.h"

namespace server {

namespace {

constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE server_secrets (
  name  TEXT PRIMARY KEY,
  value BYTEA NOT NULL
);
CREATE TABLE accounts (
  id                  TEXT PRIMARY KEY,
  registered          INTEGER NOT NULL DEFAULT 0,
  username            TEXT,
  username_key        TEXT UNIQUE,
  email               TEXT,
  email_key           TEXT UNIQUE,
  name                TEXT,
  age                 INTEGER,
  password_hash       TEXT,
  game_name           TEXT NOT NULL DEFAULT '',
  time_zone_id        TEXT NOT NULL DEFAULT '',
  time_zone_name      TEXT NOT NULL DEFAULT '',
  time_zone_offset_ms DOUBLE PRECISION NOT NULL DEFAULT 0,
  referral_code       TEXT NOT NULL DEFAULT '',
  onboarding_reward   TEXT NOT NULL DEFAULT '',
  created_at          BIGINT NOT NULL,
  registered_at       BIGINT
);
CREATE TABLE progress (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  xp         BIGINT NOT NULL DEFAULT 0,
  coins      BIGINT NOT NULL DEFAULT 0,
  tokari     BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE refresh_tokens (
  token_hash  TEXT PRIMARY KEY,
  account_id  TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  parent_hash TEXT,
  created_at  BIGINT NOT NULL
);
CREATE INDEX refresh_tokens_by_parent ON refresh_tokens(parent_hash);
CREATE INDEX refresh_tokens_by_account ON refresh_tokens(account_id);
CREATE TABLE password_resets (
  code_hash  TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX password_resets_by_account ON password_resets(account_id);
CREATE TABLE outbox (
  id         BIGSERIAL PRIMARY KEY,
  account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,
  recipient  TEXT NOT NULL,
  kind       TEXT NOT NULL,
  body       TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX outbox_by_account ON outbox(account_id);
CREATE TABLE rate_events (
  bucket TEXT NOT NULL,
  at     BIGINT NOT NULL
);
CREATE INDEX rate_events_by_bucket ON rate_events(bucket, at);
CREATE INDEX rate_events_by_time ON rate_events(at);
)sql";

constexpr const char* kSchemaV2 = R"sql(
CREATE TABLE game_progress (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game_id    TEXT NOT NULL,
  xp         BIGINT,
  coins      BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (account_id, game_id)
);
ALTER TABLE accounts ADD COLUMN hobbies TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN favourite_game TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN show_onboarding_reward INTEGER NOT NULL DEFAULT 1;
CREATE TABLE analytics_events (
  id          BIGSERIAL PRIMARY KEY,
  received_at BIGINT NOT NULL,
  document    TEXT NOT NULL
);
)sql";

constexpr const char* kSchemaRefreshChains = R"sql(
ALTER TABLE refresh_tokens ADD COLUMN chain_id TEXT;
ALTER TABLE refresh_tokens ADD COLUMN used_at BIGINT;
UPDATE refresh_tokens SET used_at =
  (SELECT MIN(c.created_at) FROM refresh_tokens c WHERE c.parent_hash = refresh_tokens.token_hash);
UPDATE refresh_tokens SET chain_id = COALESCE(parent_hash, token_hash);
CREATE INDEX refresh_tokens_by_chain ON refresh_tokens(chain_id);
)sql";

// No PostgreSQL database ever held analytics documents of the older form
// (the store came later), so only the rate buckets are forgotten.
constexpr const char* kSchemaForgetIdentities = R"sql(
DELETE FROM rate_events;
)sql";

constexpr const char* kSchemaReportIds = R"sql(
ALTER TABLE game_progress ADD COLUMN balance_version BIGINT NOT NULL DEFAULT 0;
CREATE TABLE economy_reports (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  report_id  TEXT NOT NULL,
  kind       TEXT NOT NULL,
  added      BIGINT NOT NULL,
  balance    BIGINT NOT NULL,
  version    BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, report_id)
);
CREATE INDEX economy_reports_by_time ON economy_reports(created_at);
)sql";

constexpr const char* kSchemaSiblingsAndReferrals = R"sql(
ALTER TABLE accounts ADD COLUMN parent_email_key TEXT;
UPDATE accounts SET parent_email_key = email_key, email_key = NULL;
CREATE INDEX accounts_by_parent_email ON accounts(parent_email_key);
CREATE TABLE referral_codes (
  code_key   TEXT PRIMARY KEY,
  account_id TEXT NOT NULL UNIQUE REFERENCES accounts(id) ON DELETE CASCADE
);
CREATE TABLE referrals (
  referred_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  referrer_id TEXT REFERENCES accounts(id) ON DELETE SET NULL,
  tokari      BIGINT NOT NULL,
  at          BIGINT NOT NULL
);
CREATE INDEX referrals_by_referrer ON referrals(referrer_id);
)sql";

}  // namespace

const std::vector<SqliteMigration>& PgStore::Migrations() {
  static const std::vector<SqliteMigration> migrations = {
      {1, kSchemaV1},           {2, kSchemaV2}, {3, kSchemaRefreshChains}, {4, kSchemaForgetIdentities},
      {5, kSchemaReportIds}, {6, kSchemaSiblingsAndReferrals}};
  return migrations;
}

}  // namespace server
