#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"

namespace server {

namespace {

constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE server_secrets (
  name  TEXT PRIMARY KEY,
  value BLOB NOT NULL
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
  time_zone_offset_ms REAL NOT NULL DEFAULT 0,
  referral_code       TEXT NOT NULL DEFAULT '',
  onboarding_reward   TEXT NOT NULL DEFAULT '',
  created_at          INTEGER NOT NULL,
  registered_at       INTEGER
);
CREATE TABLE progress (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  xp         INTEGER NOT NULL DEFAULT 0,
  coins      INTEGER NOT NULL DEFAULT 0,
  tokari     INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE refresh_tokens (
  token_hash  TEXT PRIMARY KEY,
  account_id  TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  parent_hash TEXT,
  created_at  INTEGER NOT NULL
);
CREATE INDEX refresh_tokens_by_parent ON refresh_tokens(parent_hash);
CREATE INDEX refresh_tokens_by_account ON refresh_tokens(account_id);
CREATE TABLE password_resets (
  code_hash  TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX password_resets_by_account ON password_resets(account_id);
CREATE TABLE outbox (
  id         INTEGER PRIMARY KEY,
  account_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,
  recipient  TEXT NOT NULL,
  kind       TEXT NOT NULL,
  body       TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX outbox_by_account ON outbox(account_id);
CREATE TABLE rate_events (
  bucket TEXT NOT NULL,
  at     INTEGER NOT NULL
);
CREATE INDEX rate_events_by_bucket ON rate_events(bucket, at);
CREATE INDEX rate_events_by_time ON rate_events(at);
)sql";

constexpr const char* kAccountColumns =
    "SELECT id, registered, username, email, name, age, password_hash, created_at FROM accounts ";

// SQLite copies the database file's permissions to its -wal and -shm files, so
// making the file first with owner-only rights covers all three.
void CreateOwnerOnly(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw StoreError("cannot create the database file " + path.string());
  ::close(fd);
}

}  // namespace

const std::vector<SqliteMigration>& SqliteStore::Migrations() {
  static const std::vector<SqliteMigration> migrations = {{1, kSchemaV1}};
  return migrations;
}

SqliteStore::SqliteStore(const std::filesystem::path& path) : SqliteStore(path, Migrations()) {}

SqliteStore::SqliteStore(const std::filesystem::path& path, const std::vector<SqliteMigration>& migrations) {
  if (!std::filesystem::exists(path)) CreateOwnerOnly(path);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("cannot open the database " + path.string() + ": " + message);
  }
  try {
    sqlite3_busy_timeout(db_, 5000);
    {
      SqliteStatement wal(db_, "PRAGMA journal_mode = WAL");
      if (!wal.Step() || wal.Text(0) != "wal") throw StoreError("the database cannot use write-ahead logging");
    }
    SqliteStatement::Exec(db_, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
    schemaVersion_ = SqliteMigrator::Migrate(db_, migrations);
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

int SqliteStore::SchemaVersion() {
  std::lock_guard lock(mutex_);
  return schemaVersion_;
}

std::string SqliteStore::LoadOrCreateSecret(const std::string& name, const std::string& fresh) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  SqliteStatement(db_, "INSERT OR IGNORE INTO server_secrets (name, value) VALUES (?, ?)")
      .BindText(1, name)
      .BindBlob(2, fresh)
      .Run();
  std::string value;
  {
    SqliteStatement select(db_, "SELECT value FROM server_secrets WHERE name = ?");
    select.BindText(1, name);
    if (!select.Step()) throw StoreError("a stored secret vanished");
    value = select.Blob(0);
  }
  transaction.Commit();
  return value;
}

void SqliteStore::CreateAnonymousAccount(const NewAnonymousAccount& a) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  SqliteStatement(db_,
                  "INSERT INTO accounts (id, registered, game_name, time_zone_id, time_zone_name, "
                  "time_zone_offset_ms, created_at) VALUES (?, 0, ?, ?, ?, ?, ?)")
      .BindText(1, a.id)
      .BindText(2, a.gameName)
      .BindText(3, a.timeZoneId)
      .BindText(4, a.timeZoneName)
      .BindReal(5, a.timeZoneOffsetMs)
      .BindInt(6, a.createdAt)
      .Run();
  SqliteStatement(db_, "INSERT INTO progress (account_id) VALUES (?)").BindText(1, a.id).Run();
  transaction.Commit();
}

std::optional<Account> SqliteStore::FindAccountWhere(const char* sql, const std::string& value) {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, sql);
  select.BindText(1, value);
  if (!select.Step()) return std::nullopt;
  Account a;
  a.id = select.Text(0);
  a.registered = select.Int(1) != 0;
  a.username = select.Text(2);
  a.email = select.Text(3);
  a.name = select.Text(4);
  a.age = static_cast<int>(select.Int(5));
  a.passwordHash = select.Text(6);
  a.createdAt = select.Int(7);
  return a;
}

std::optional<Account> SqliteStore::FindAccount(const std::string& id) {
  static const std::string sql = std::string(kAccountColumns) + "WHERE id = ?";
  return FindAccountWhere(sql.c_str(), id);
}

std::optional<Account> SqliteStore::FindAccountByEmailKey(const std::string& emailKey) {
  static const std::string sql = std::string(kAccountColumns) + "WHERE email_key = ?";
  return FindAccountWhere(sql.c_str(), emailKey);
}

std::optional<Account> SqliteStore::FindAccountByUsernameKey(const std::string& usernameKey) {
  static const std::string sql = std::string(kAccountColumns) + "WHERE username_key = ?";
  return FindAccountWhere(sql.c_str(), usernameKey);
}

RegisterOutcome SqliteStore::Register(const std::string& id, const Registration& r) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  {
    SqliteStatement select(db_, "SELECT registered FROM accounts WHERE id = ?");
    select.BindText(1, id);
    if (!select.Step()) return RegisterOutcome::NoSuchAccount;
    if (select.Int(0) != 0) return RegisterOutcome::AlreadyRegistered;
  }
  {
    SqliteStatement taken(db_, "SELECT 1 FROM accounts WHERE username_key = ?");
    taken.BindText(1, r.usernameKey);
    if (taken.Step()) return RegisterOutcome::UsernameTaken;
  }
  {
    SqliteStatement taken(db_, "SELECT 1 FROM accounts WHERE email_key = ?");
    taken.BindText(1, r.emailKey);
    if (taken.Step()) return RegisterOutcome::EmailTaken;
  }
  SqliteStatement(db_,
                  "UPDATE accounts SET registered = 1, username = ?, username_key = ?, email = ?, email_key = ?, "
                  "name = ?, age = ?, password_hash = ?, game_name = CASE WHEN ? = '' THEN game_name ELSE ? END, "
                  "referral_code = ?, onboarding_reward = ?, registered_at = ? WHERE id = ?")
      .BindText(1, r.username)
      .BindText(2, r.usernameKey)
      .BindText(3, r.email)
      .BindText(4, r.emailKey)
      .BindText(5, r.name)
      .BindInt(6, r.age)
      .BindText(7, r.passwordHash)
      .BindText(8, r.gameName)
      .BindText(9, r.gameName)
      .BindText(10, r.referralCode)
      .BindText(11, r.onboardingReward)
      .BindInt(12, r.registeredAt)
      .BindText(13, id)
      .Run();
  transaction.Commit();
  return RegisterOutcome::Registered;
}

bool SqliteStore::DeleteAccount(const std::string& id) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  SqliteStatement(db_, "DELETE FROM accounts WHERE id = ?").BindText(1, id).Run();
  bool deleted = sqlite3_changes(db_) > 0;
  transaction.Commit();
  return deleted;
}

Progress SqliteStore::GetProgress(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, "SELECT xp, coins, tokari FROM progress WHERE account_id = ?");
  select.BindText(1, accountId);
  if (!select.Step()) return {};
  return Progress{select.Int(0), select.Int(1), select.Int(2)};
}

void SqliteStore::AddProgress(const std::string& accountId, const Progress& d) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_,
                  "INSERT INTO progress (account_id, xp, coins, tokari) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (account_id) DO UPDATE SET xp = xp + excluded.xp, coins = coins + excluded.coins, "
                  "tokari = tokari + excluded.tokari")
      .BindText(1, accountId)
      .BindInt(2, d.xp)
      .BindInt(3, d.coins)
      .BindInt(4, d.tokari)
      .Run();
}

void SqliteStore::AddRefreshToken(const std::string& accountId, const std::string& tokenHash, int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_,
                  "INSERT INTO refresh_tokens (token_hash, account_id, parent_hash, created_at) VALUES (?, ?, NULL, ?)")
      .BindText(1, tokenHash)
      .BindText(2, accountId)
      .BindInt(3, now)
      .Run();
}

// A token whose parent_hash is set has not been used yet; its parent is the
// token it replaces and stays valid until then. Using a token clears its
// parent link and deletes the parent together with the parent's other, never
// used replacements (answers that were lost on the way).
std::optional<std::string> SqliteStore::RotateRefreshToken(const std::string& oldHash, const std::string& newHash,
                                                           int64_t now, int64_t notBefore) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  std::string accountId;
  std::optional<std::string> parent;
  int64_t createdAt = 0;
  {
    SqliteStatement select(db_, "SELECT account_id, parent_hash, created_at FROM refresh_tokens WHERE token_hash = ?");
    select.BindText(1, oldHash);
    if (!select.Step()) return std::nullopt;
    accountId = select.Text(0);
    if (!select.IsNull(1)) parent = select.Text(1);
    createdAt = select.Int(2);
  }
  if (createdAt < notBefore) {
    SqliteStatement(db_, "DELETE FROM refresh_tokens WHERE token_hash = ?").BindText(1, oldHash).Run();
    transaction.Commit();
    return std::nullopt;
  }
  if (parent) {
    SqliteStatement(db_, "DELETE FROM refresh_tokens WHERE token_hash = ? OR (parent_hash = ? AND token_hash <> ?)")
        .BindText(1, *parent)
        .BindText(2, *parent)
        .BindText(3, oldHash)
        .Run();
    SqliteStatement(db_, "UPDATE refresh_tokens SET parent_hash = NULL WHERE token_hash = ?")
        .BindText(1, oldHash)
        .Run();
  }
  SqliteStatement(db_, "DELETE FROM refresh_tokens WHERE parent_hash = ?").BindText(1, oldHash).Run();
  SqliteStatement(db_,
                  "INSERT INTO refresh_tokens (token_hash, account_id, parent_hash, created_at) VALUES (?, ?, ?, ?)")
      .BindText(1, newHash)
      .BindText(2, accountId)
      .BindText(3, oldHash)
      .BindInt(4, now)
      .Run();
  transaction.Commit();
  return accountId;
}

void SqliteStore::RecordPasswordReset(const PasswordReset& reset) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  SqliteStatement(db_,
                  "INSERT INTO password_resets (code_hash, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)")
      .BindText(1, reset.codeHash)
      .BindText(2, reset.accountId)
      .BindInt(3, reset.createdAt)
      .BindInt(4, reset.expiresAt)
      .Run();
  nlohmann::ordered_json body = {{"code", reset.code}, {"expires_at", reset.expiresAt}};
  SqliteStatement(db_, "INSERT INTO outbox (account_id, recipient, kind, body, created_at) VALUES (?, ?, ?, ?, ?)")
      .BindText(1, reset.accountId)
      .BindText(2, reset.recipient)
      .BindText(3, "password_reset")
      .BindText(4, body.dump())
      .BindInt(5, reset.createdAt)
      .Run();
  transaction.Commit();
}

std::vector<OutboxMessage> SqliteStore::ListOutbox() {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, "SELECT id, account_id, recipient, kind, body, created_at FROM outbox ORDER BY id");
  std::vector<OutboxMessage> messages;
  while (select.Step()) {
    messages.push_back({select.Int(0), select.Text(1), select.Text(2), select.Text(3), select.Text(4), select.Int(5)});
  }
  return messages;
}

bool SqliteStore::TakeRateSlot(const std::string& bucket, int64_t now, int64_t windowSeconds, int limit) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  SqliteStatement(db_, "DELETE FROM rate_events WHERE bucket = ? AND at <= ?")
      .BindText(1, bucket)
      .BindInt(2, now - windowSeconds)
      .Run();
  int64_t made = 0;
  {
    SqliteStatement count(db_, "SELECT COUNT(*) FROM rate_events WHERE bucket = ?");
    count.BindText(1, bucket);
    if (count.Step()) made = count.Int(0);
  }
  if (made >= limit) {
    transaction.Commit();
    return false;
  }
  SqliteStatement(db_, "INSERT INTO rate_events (bucket, at) VALUES (?, ?)").BindText(1, bucket).BindInt(2, now).Run();
  transaction.Commit();
  return true;
}

void SqliteStore::PruneRateEvents(int64_t before) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_, "DELETE FROM rate_events WHERE at < ?").BindInt(1, before).Run();
}

}  // namespace server
