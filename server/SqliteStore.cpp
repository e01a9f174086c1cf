#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "server/SqliteRefreshTokens.h"
#include "server/CompetitionSchema.h"
#include "server/SqliteShopStore.h"
#include "server/RaceStatsSchema.h"
#include "server/OnboardingWeekSchema.h"
#include "server/ReportPaceSchema.h"
#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"

namespace server {

namespace {

// SQLite lets a UNIQUE column hold NULL in many rows, so accounts that have no username yet do not
// clash on username_key. The ON DELETE CASCADE clauses take effect only on a connection that has
// foreign keys switched on, as the constructor does.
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

// Each game's XP and coins; xp stays NULL until the game first reports XP.
// The profile's own fields come in as columns of the account.
constexpr const char* kSchemaV2 = R"sql(
CREATE TABLE game_progress (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game_id    TEXT NOT NULL,
  xp         INTEGER,
  coins      INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (account_id, game_id)
);
ALTER TABLE accounts ADD COLUMN hobbies TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN favourite_game TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN show_onboarding_reward INTEGER NOT NULL DEFAULT 1;
CREATE TABLE analytics_events (
  id          INTEGER PRIMARY KEY,
  received_at INTEGER NOT NULL,
  document    TEXT NOT NULL
);
)sql";

// Refresh tokens form chains, one per sign-in, and a token stays known once
// handed in, so that its reuse can be seen (RefreshTokenChain). Until now a
// row with a parent was a token not yet used, and a used one had its one
// child: that child's creation is when it was used.
constexpr const char* kSchemaRefreshChains = R"sql(
ALTER TABLE refresh_tokens ADD COLUMN chain_id TEXT;
ALTER TABLE refresh_tokens ADD COLUMN used_at INTEGER;
UPDATE refresh_tokens SET used_at =
  (SELECT MIN(c.created_at) FROM refresh_tokens c WHERE c.parent_hash = refresh_tokens.token_hash);
UPDATE refresh_tokens SET chain_id = COALESCE(parent_hash, token_hash);
CREATE INDEX refresh_tokens_by_chain ON refresh_tokens(chain_id);
)sql";

// Analytics documents kept before named their account, child and parent, and
// rate buckets named accounts by an unkeyed hash of the e-mail address: both
// are forgotten (the buckets' counts only matter for minutes).
constexpr const char* kSchemaForgetIdentities = R"sql(
UPDATE analytics_events
   SET document = json_replace(document, '$.user_id', '', '$.properties.username', '', '$.properties.email', '')
 WHERE json_valid(document);
DELETE FROM rate_events;
)sql";

// Reports are applied once per id: a repeat (an answer lost on the way, sent
// again) gets the first answer back. Every change of a balance row counts up
// its version, so the game can tell the newer of two answers.
constexpr const char* kSchemaReportIds = R"sql(
ALTER TABLE game_progress ADD COLUMN balance_version INTEGER NOT NULL DEFAULT 0;
CREATE TABLE economy_reports (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  report_id  TEXT NOT NULL,
  kind       TEXT NOT NULL,
  added      INTEGER NOT NULL,
  balance    INTEGER NOT NULL,
  version    INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (account_id, report_id)
);
CREATE INDEX economy_reports_by_time ON economy_reports(created_at);
)sql";

// Siblings may share a parent's address: it moves to a column that is not
// unique (the old one stays, always NULL). Each registered player gets one
// referral code, and each account can be referred once.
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
  tokari      INTEGER NOT NULL,
  at          INTEGER NOT NULL
);
CREATE INDEX referrals_by_referrer ON referrals(referrer_id);
)sql";

// What the game can hold in a 32-bit balance.
constexpr int64_t kMaxBalance = 2147483647;

}  // namespace

// ReadAccount takes these columns by position, so a new one belongs at the end, with its own read
// there. The text ends in a space because the finders append their WHERE clause directly to it.
const char* const SqliteStore::kAccountColumns =
    "SELECT id, registered, username, email, name, age, password_hash, created_at, time_zone_id, game_name, "
    "hobbies, favourite_game, show_onboarding_reward FROM accounts ";

namespace {

// SQLite copies the database file's permissions to its -wal and -shm files, so
// making the file first with owner-only rights covers all three.
void CreateOwnerOnly(const std::filesystem::path& path) {
  // Without O_TRUNC or O_EXCL, a file that appeared since the caller looked is opened and keeps
  // its content. The umask can only take rights away from 0600, never add any.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw StoreError("cannot create the database file " + path.string());
  ::close(fd);
}

}  // namespace

// Later steps build on the tables of earlier ones: 5 alters game_progress, which 2 creates, and 6
// moves the email_key values that 1 introduced. The list is built once, on the first call, and the
// returned reference stays valid for the life of the program.
const std::vector<SqliteMigration>& SqliteStore::Migrations() {
  static const std::vector<SqliteMigration> migrations = {
      {1, kSchemaV1}, {2, kSchemaV2}, {3, kSchemaRefreshChains}, {4, kSchemaForgetIdentities}, {5, kSchemaReportIds},
      {6, kSchemaSiblingsAndReferrals}, {7, kCompetitionSchema}, {8, SqliteShopStore::kSchema},
      {9, kRaceStatsSchema}, {10, kOnboardingWeekSchema}, {11, kReportPaceSchema}};
  return migrations;
}

SqliteStore::SqliteStore(const std::filesystem::path& path) : SqliteStore(path, Migrations()) {}

// When a constructor throws, the destructor does not run, so each failure path here closes the raw
// connections itself.
SqliteStore::SqliteStore(const std::filesystem::path& path, const std::vector<SqliteMigration>& migrations) {
  if (!std::filesystem::exists(path)) CreateOwnerOnly(path);
  // NOMUTEX turns off SQLite's own locking of the connection, which leaves `mutex_` as the only
  // thing that keeps two threads from using `db_` at once.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the error text and has to be
    // closed. The text is copied first because closing frees it; without a handle, sqlite3_close
    // does nothing.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw StoreError("cannot open the database " + path.string() + ": " + message);
  }
  try {
    // Set before the first statement, so that even the switch to WAL waits up to 5000 ms for a
    // lock held elsewhere instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    {
      SqliteStatement wal(db_, "PRAGMA journal_mode = WAL");
      if (!wal.Step() || wal.Text(0) != "wal") throw StoreError("the database cannot use write-ahead logging");
    }
    SqliteStatement::Exec(db_, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
    // Migrations run while this is the store's only connection and before automatic checkpoints
    // are switched off below, so a large migration can still have its log copied back along the
    // way.
    schemaVersion_ = SqliteMigrator::Migrate(db_, migrations);
    // Copying the log back into the database ends with an fsync; done by a
    // request, it would hold every other request up behind the store's lock.
    // A connection of its own does it in the background instead.
    SqliteStatement::Exec(db_, "PRAGMA wal_autocheckpoint = 0; PRAGMA journal_size_limit = 67108864;");
    // No CREATE flag here: the first connection has already made the file, so a missing one is an
    // error rather than a reason to start a new empty database.
    if (sqlite3_open_v2(path.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      throw StoreError("cannot open the database a second time for checkpoints");
    }
    sqlite3_busy_timeout(checkpointDb_, 5000);
  } catch (...) {
    // Still null when the failure came before the second open, and closing null is harmless.
    // Statements made inside the try are already destroyed by now, so they do not keep `db_` from
    // closing.
    sqlite3_close(checkpointDb_);
    sqlite3_close(db_);
    throw;
  }
  // Started last, because the thread uses `checkpointDb_` and the checkpoint mutex without any
  // further check that they are ready.
  checkpointer_ = std::thread([this] { CheckpointNowAndThen(); });
}

SqliteStore::~SqliteStore() {
  {
    // Set under the mutex so that the change cannot fall between the checkpointer's test of
    // `stopping_` and its going to sleep, where the notification would be missed.
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWake_.notify_all();
  // Waits for a checkpoint in progress to end; only then is nobody using `checkpointDb_`, and it
  // can be closed.
  checkpointer_.join();
  sqlite3_close(checkpointDb_);
  // sqlite3_close refuses with SQLITE_BUSY while prepared statements exist, so the cached ones
  // have to go first. The cache's own destructor would run too late, after this body.
  statements_.Clear();
  sqlite3_close(db_);  // the last connection to close checkpoints what is left
}

void SqliteStore::CheckpointNowAndThen() {
  std::unique_lock lock(checkpointMutex_);
  // The wait gives up the mutex while it sleeps and returns false after 200 ms without a stop,
  // which leads to a checkpoint, or true once `stopping_` is set, which ends the loop. The mutex
  // is held during the checkpoint, so the destructor cannot set the flag until it is over.
  while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_; })) {
    // PASSIVE: never waits for a writer or a reader; what it cannot copy now
    // it copies next time. Failures (a busy file) are simply tried again.
    sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
}

int SqliteStore::SchemaVersion() {
  std::lock_guard lock(mutex_);
  return schemaVersion_;
}

// The stored value wins over `fresh`: a first call with A stores and returns A, and a later call
// with B under the same name still returns A. Callers must therefore use the returned value, not
// the one they passed in.
std::string SqliteStore::LoadOrCreateSecret(const std::string& name, const std::string& fresh) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  // The chained calls work on a temporary statement that lives until the semicolon, so its
  // bindings hold through Run and it is released right after. The same pattern is used for the
  // other one-off writes.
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

// The account row goes in before its progress row, whose foreign key needs it, and the transaction
// keeps either from being stored alone. `registered` is a literal 0 in the SQL, so parameter 2 is
// already game_name.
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

// `sql` must select kAccountColumns and hold one placeholder; only the first row is read. `select`
// is declared after the lock and so destroyed before it, which means the statement goes back to
// the cache while the lock is still held.
std::optional<Account> SqliteStore::FindAccountWhere(const char* sql, const std::string& value) {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, sql, statements_);
  select.BindText(1, value);
  if (!select.Step()) return std::nullopt;
  return ReadAccount(select);
}

// NULL columns come out as empty text or 0, so an account that has not registered reads with no
// username and age 0. `country` is filled from time_zone_id, column 8.
Account SqliteStore::ReadAccount(SqliteStatement& select) {
  Account a;
  a.id = select.Text(0);
  a.registered = select.Int(1) != 0;
  a.username = select.Text(2);
  a.email = select.Text(3);
  a.name = select.Text(4);
  a.age = static_cast<int>(select.Int(5));
  a.passwordHash = select.Text(6);
  a.createdAt = select.Int(7);
  a.country = select.Text(8);
  a.gameName = select.Text(9);
  a.hobbies = select.Text(10);
  a.favouriteGame = select.Text(11);
  a.showOnboardingReward = select.Int(12) != 0;
  return a;
}

std::optional<Account> SqliteStore::FindAccount(const std::string& id) {
  // Built once, on the first call, and kept, so its c_str() stays valid for every lookup. There is
  // no filter on `registered`, so anonymous accounts are found too.
  static const std::string sql = std::string(kAccountColumns) + "WHERE id = ?";
  return FindAccountWhere(sql.c_str(), id);
}

std::optional<Account> SqliteStore::FindAccountByEmailKey(const std::string& emailKey) {
  // Several siblings can share the address, so the account that registered first is chosen: of two
  // with registered_at 100 and 200, the one with 100.
  static const std::string sql =
      std::string(kAccountColumns) + "WHERE parent_email_key = ? AND registered = 1 ORDER BY registered_at LIMIT 1";
  return FindAccountWhere(sql.c_str(), emailKey);
}

std::optional<Account> SqliteStore::FindAccountByUsernameKey(const std::string& usernameKey) {
  static const std::string sql = std::string(kAccountColumns) + "WHERE username_key = ?";
  return FindAccountWhere(sql.c_str(), usernameKey);
}

// All the checks come before the only write, so an early return leaves the account as it was. The
// lock is held from the checks to the update, so no other call on this store can take the username
// in between.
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
    // Asking first gives the caller an outcome to act on; left to the UNIQUE constraint, a taken
    // name would surface as a StoreError. Accounts without a username have a NULL key, which never
    // equals the bound text.
    SqliteStatement taken(db_, "SELECT 1 FROM accounts WHERE username_key = ?");
    taken.BindText(1, r.usernameKey);
    if (taken.Step()) return RegisterOutcome::UsernameTaken;
  }
  // The address key goes to parent_email_key, while the old unique email_key stays NULL.
  // `gameName` is bound twice, as 8 for the test and 9 for the value: an empty one keeps the name
  // the account already has.
  SqliteStatement(db_,
                  "UPDATE accounts SET registered = 1, username = ?, username_key = ?, email = ?, parent_email_key = ?, "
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
  // Has to come before the delete: it is given only the id, and the user name and address it also
  // matches are stored in the account's row.
  ForgetInAnalytics(id);
  SqliteStatement(db_, "DELETE FROM accounts WHERE id = ?").BindText(1, id).Run();
  // Counts only rows the DELETE removed itself, not those that went by cascade, so it is 1 for an
  // existing account and 0 for an unknown id. It must be read before another write replaces the
  // count.
  bool deleted = sqlite3_changes(db_) > 0;
  transaction.Commit();
  return deleted;
}

Progress SqliteStore::GetProgress(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, "SELECT xp, coins, tokari FROM progress WHERE account_id = ?", statements_);
  select.BindText(1, accountId);
  if (!select.Step()) return {};
  return Progress{select.Int(0), select.Int(1), select.Int(2)};
}

// One upsert, so it needs no transaction: with 10 coins stored and 5 in `d`, the row ends at 15,
// and without a row it starts at 5. An account that does not exist fails the foreign key and
// throws.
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

GameProgress SqliteStore::GetGameProgress(const std::string& accountId, const std::string& gameId) {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, "SELECT xp, coins FROM game_progress WHERE account_id = ? AND game_id = ?", statements_);
  select.BindText(1, accountId).BindText(2, gameId);
  if (!select.Step()) return {};
  GameProgress p;
  // A coin report can create the row before any XP is reported. `p.xp` is then left unset, so the
  // caller can tell "never reported" from a real 0.
  if (!select.IsNull(0)) p.xp = select.Int(0);
  p.coins = select.Int(1);
  return p;
}

// A row can only be made for an account that exists (the foreign key sees to
// that, in the same statement), so an account deleted after its token was
// made gets nothing. A failed foreign key ends only its own statement, never
// the transaction around it.
std::optional<ReportAnswer> SqliteStore::RunBalanceUpdate(const BalanceUpdate& update) {
  // An empty id means the update is not remembered: AddXp and AddCoins pass one, and each of their
  // calls adds again.
  const bool once = update.report && !update.report->reportId.empty();
  // Inside the batch's transaction, so a repeat that arrives while the first
  // is being written still finds it.
  if (once) {
    // Returning here skips the upsert, so a repeat changes neither the balance nor its version.
    if (auto earlier = FindReportHere(update.accountId, update.report->reportId)) return earlier;
  }
  SqliteStatement upsert(db_, update.sql, statements_);
  upsert.BindText(1, update.accountId).BindText(2, update.gameId);
  // The account and game take ?1 and ?2, so numbers[0] becomes ?3. The XP statement uses up to ?5
  // and the coin statement up to ?4; `count` has to match the SQL it comes with.
  for (size_t i = 0; i < update.count; ++i) upsert.BindInt(static_cast<int>(i) + 3, update.numbers[i]);
  try {
    if (!upsert.Step()) throw StoreError("a balance update returned nothing");
  } catch (const StoreError&) {
    // The code belongs to the connection's latest call. `upsert` is declared outside the try, so
    // it has not yet been released and the code is still that of the failed Step. Any other error
    // goes on to RunBalanceBatch and fails the whole batch.
    if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_FOREIGNKEY) return std::nullopt;
    throw;
  }
  // Copied before the next Step, after which the row's columns can no longer be read.
  ReportAnswer answer{update.kind, update.added, upsert.Int(0), upsert.Int(1)};
  // Outside a transaction, SQLite commits a statement only when it finishes. Running it to the end
  // makes a failed commit throw here, instead of going unnoticed when the statement is released.
  while (upsert.Step()) {
  }
  // Written in the same transaction as the balance, so the two are kept or lost together. A crash
  // cannot leave an added balance whose repeat would be added again.
  if (once) {
    SqliteStatement(db_,
                    "INSERT INTO economy_reports (account_id, report_id, kind, added, balance, version, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    statements_)
        .BindText(1, update.accountId)
        .BindText(2, update.report->reportId)
        .BindText(3, answer.kind)
        .BindInt(4, answer.added)
        .BindInt(5, answer.balance)
        .BindInt(6, answer.version)
        .BindInt(7, update.report->now)
        .Run();
  }
  return answer;
}

// Takes no lock itself, because RunBalanceUpdate calls it with `mutex_` already held and a
// std::mutex must not be locked twice by one thread. FindReport is the entry for callers without
// the lock.
std::optional<ReportAnswer> SqliteStore::FindReportHere(const std::string& accountId, const std::string& reportId) {
  SqliteStatement select(db_,
                         "SELECT kind, added, balance, version FROM economy_reports "
                         "WHERE account_id = ? AND report_id = ?",
                         statements_);
  select.BindText(1, accountId).BindText(2, reportId);
  if (!select.Step()) return std::nullopt;
  return ReportAnswer{select.Text(0), select.Int(1), select.Int(2), select.Int(3)};
}

std::optional<ReportAnswer> SqliteStore::FindReport(const std::string& accountId, const std::string& reportId) {
  std::lock_guard lock(mutex_);
  return FindReportHere(accountId, reportId);
}

// Once its row is gone, a report sent again counts as new and is added again, so `before` must lie
// further back than any repeat still expected. A row created exactly at `before` stays.
void SqliteStore::PruneReports(int64_t before) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_, "DELETE FROM economy_reports WHERE created_at < ?").BindInt(1, before).Run();
}

// Lets no exception out: the writer in UpsertBalance must get back to mark the batch done and
// clear `batchRunning_`, or the other threads would wait forever.
void SqliteStore::RunBalanceBatch(const std::vector<BalanceUpdate*>& batch) {
  try {
    std::lock_guard lock(mutex_);
    // A lone update without a report id is one statement, so a transaction
    // of its own.
    if (batch.size() == 1 && !(batch.front()->report && !batch.front()->report->reportId.empty())) {
      batch.front()->result = RunBalanceUpdate(*batch.front());
      return;
    }
    SqliteTransaction transaction(db_, statements_);
    // A missing account gives nullopt without throwing, so the other updates of the batch still go
    // through. A thrown error stops the loop and undoes those already run.
    for (BalanceUpdate* update : batch) update->result = RunBalanceUpdate(*update);
    transaction.Commit();
  } catch (...) {
    // A failed batch was rolled back as a whole, so none of it counts.
    const std::exception_ptr error = std::current_exception();
    // Updates that ran before the failure already hold a result. If the third of three throws, the
    // first two answers are cleared as well, since their changes were rolled back.
    for (BalanceUpdate* update : batch) {
      update->result.reset();
      update->error = error;
    }
  }
}

// The first update to find no batch running writes every update waiting, its
// own among them. While more arrive it goes on writing them (a few batches at
// most, since its own answer waits meanwhile), then hands on to one waiter.
// Each waiter sleeps on its own update, so finishing a batch wakes only the
// threads whose updates it wrote.
std::optional<ReportAnswer> SqliteStore::UpsertBalance(const char* sql, const char* kind, const Report& report,
                                                       int64_t added, std::initializer_list<int64_t> numbers) {
  constexpr int kBatchesPerWriter = 4;
  // Lives on this thread's stack and refers to the caller's `report`, while other threads reach it
  // through `pendingUpdates_`. That works because the function does not return before `done` is
  // set.
  BalanceUpdate update{sql, report.accountId, report.gameId, kind, added, &report};
  // Checked before the update is queued, so that throwing here cannot leave a pointer to a dead
  // update in the queue.
  if (numbers.size() > update.numbers.size()) throw StoreError("a balance update with too many numbers");
  for (int64_t n : numbers) update.numbers[update.count++] = n;
  std::unique_lock lock(batchMutex_);
  pendingUpdates_.push_back(&update);
  while (!update.done) {
    // A wake-up can mean that the update is written, that this thread is to write next, or nothing
    // at all, so both `done` and `batchRunning_` are tested again each time.
    if (batchRunning_) {
      update.wake.wait(lock);
      continue;
    }
    batchRunning_ = true;
    std::vector<BalanceUpdate*> batch;
    for (int round = 0; round < kBatchesPerWriter && !pendingUpdates_.empty(); ++round) {
      // `batch` is empty here, so the swap takes the whole queue and leaves an empty one. The
      // first round therefore always includes this thread's own update.
      batch.swap(pendingUpdates_);
      // The write happens without `batchMutex_`, so new updates can queue up meanwhile for the
      // next round. `batchRunning_` keeps their threads from starting a batch of their own.
      lock.unlock();
      RunBalanceBatch(batch);
      lock.lock();
      for (BalanceUpdate* written : batch) {
        written->done = true;
        // Notified while the mutex is held: the waiter cannot return, and destroy its update and
        // condition variable, until this thread has finished with them.
        if (written != &update) written->wake.notify_one();
      }
      batch.clear();
    }
    batchRunning_ = false;
    // After the last round some updates may still be queued with all their threads asleep, so one
    // is woken to take over. If a newly arrived thread becomes the writer first, it takes the
    // whole queue, the woken one's update included.
    if (!pendingUpdates_.empty()) pendingUpdates_.front()->wake.notify_one();
  }
  if (update.error) std::rethrow_exception(update.error);
  return update.result;
}

std::optional<ReportAnswer> SqliteStore::ApplyXpReport(const Report& report, int64_t toAdd, int64_t seed) {
  // With seed 100 and 20 to add, a new row gets xp 120 and version 1; adding 30 then gives 150 and
  // version 2, and the seed no longer matters. A row made by a coin report still has xp NULL, so
  // COALESCE starts that one from the seed too. MIN stops the sum at kMaxBalance: 2147483640 + 20
  // is stored as 2147483647.
  return UpsertBalance(
      "INSERT INTO game_progress (account_id, game_id, xp, balance_version) VALUES (?1, ?2, MIN(?3 + ?4, ?5), 1) "
      "ON CONFLICT (account_id, game_id) DO UPDATE SET xp = MIN(COALESCE(xp, ?3) + ?4, ?5), "
      "balance_version = balance_version + 1 RETURNING xp, balance_version",
      "xp", report, toAdd, {seed, toAdd, kMaxBalance});
}

std::optional<ReportAnswer> SqliteStore::ApplyCoinReport(const Report& report, int64_t coins) {
  // A row created here leaves xp NULL, so the first XP report can still apply its seed. Both kinds
  // of report count up the same balance_version: an XP report that gets version 1 is followed by a
  // coin report with version 2.
  return UpsertBalance(
      "INSERT INTO game_progress (account_id, game_id, coins, balance_version) VALUES (?1, ?2, MIN(?3, ?4), 1) "
      "ON CONFLICT (account_id, game_id) DO UPDATE SET coins = MIN(coins + ?3, ?4), "
      "balance_version = balance_version + 1 RETURNING coins, balance_version",
      "coins", report, coins, {coins, kMaxBalance});
}

std::optional<int64_t> SqliteStore::AddXp(const std::string& accountId, const std::string& gameId, int64_t toAdd,
                                          int64_t seed) {
  // The 0 stands in for the report's time, which is only stored along with a report id and so is
  // not used here.
  auto answer = ApplyXpReport(Report{accountId, gameId, "", 0}, toAdd, seed);
  if (!answer) return std::nullopt;
  return answer->balance;
}

std::optional<int64_t> SqliteStore::AddCoins(const std::string& accountId, const std::string& gameId, int64_t coins) {
  auto answer = ApplyCoinReport(Report{accountId, gameId, "", 0}, coins);
  if (!answer) return std::nullopt;
  return answer->balance;
}

// The value is parameter 1 and the account id parameter 2, the reverse of the argument order, and
// `sql` must follow that. SQLite counts matched rows even when the value stays the same, so false
// means there is no such account.
bool SqliteStore::SetAccountText(const char* sql, const std::string& accountId, const std::string& value) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_, sql).BindText(1, value).BindText(2, accountId).Run();
  return sqlite3_changes(db_) > 0;
}

bool SqliteStore::SetHobbies(const std::string& accountId, const std::string& hobbies) {
  return SetAccountText("UPDATE accounts SET hobbies = ? WHERE id = ?", accountId, hobbies);
}

bool SqliteStore::SetFavouriteGame(const std::string& accountId, const std::string& game) {
  return SetAccountText("UPDATE accounts SET favourite_game = ? WHERE id = ?", accountId, game);
}

// If the new row gets id 1000 and `keepAtMost` is 300, ids up to 700 go and 701 to 1000 remain.
// Gaps left by deleted documents count as well, so fewer than 300 may be left. The new id is read
// from the connection, which the lock keeps free of other inserts.
void SqliteStore::AddAnalyticsEvent(const std::string& document, int64_t now, int64_t keepAtMost) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  SqliteStatement(db_, "INSERT INTO analytics_events (received_at, document) VALUES (?, ?)")
      .BindInt(1, now)
      .BindText(2, document)
      .Run();
  // Row ids only grow, so the newest `keepAtMost` are those above this one.
  SqliteStatement(db_, "DELETE FROM analytics_events WHERE id <= ? - ?")
      .BindInt(1, sqlite3_last_insert_rowid(db_))
      .BindInt(2, keepAtMost)
      .Run();
  transaction.Commit();
}

std::vector<std::string> SqliteStore::ListAnalyticsEvents() {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, "SELECT document FROM analytics_events ORDER BY id");
  std::vector<std::string> documents;
  while (select.Step()) documents.push_back(select.Text(0));
  return documents;
}

void SqliteStore::AddRefreshToken(const std::string& accountId, const std::string& tokenHash, int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteRefreshTokens::Add(db_, accountId, tokenHash, now);
}

RefreshRotation SqliteStore::RotateRefreshToken(const std::string& oldHash, const std::string& newHash, int64_t now,
                                                const RefreshTokenChain::Rules& rules) {
  // Held for the whole rotation, so two requests that hand in the same token are handled one after
  // the other, and the second sees what the first recorded.
  std::lock_guard lock(mutex_);
  return SqliteRefreshTokens::Rotate(db_, oldHash, newHash, now, rules);
}

void SqliteStore::RevokeAllRefreshTokens(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteRefreshTokens::RevokeAll(db_, accountId);
}

void SqliteStore::RecordPasswordReset(const PasswordReset& reset) {
  std::lock_guard lock(mutex_);
  // Keeps the reset and its message together: neither a message without a usable code nor a code
  // without a message can remain.
  SqliteTransaction transaction(db_);
  SqliteStatement(db_,
                  "INSERT INTO password_resets (code_hash, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)")
      .BindText(1, reset.codeHash)
      .BindText(2, reset.accountId)
      .BindInt(3, reset.createdAt)
      .BindInt(4, reset.expiresAt)
      .Run();
  // The code itself goes only into the message the parent receives: the
  // database keeps its hash.
  nlohmann::ordered_json body = {{"expires_at", reset.expiresAt}};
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
    // account_id may be NULL in this table and then reads as empty text.
    messages.push_back({select.Int(0), select.Text(1), select.Text(2), select.Text(3), select.Text(4), select.Int(5)});
  }
  return messages;
}

// A sliding window per bucket: at time 1000 with a window of 60, events at 940 or earlier are
// dropped and those from 941 on count. With a limit of 5, a sixth call is refused until the oldest
// of the five is 60 seconds old.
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
    // Commits so that the expired rows stay deleted. The refused attempt itself is not recorded,
    // so repeated tries do not lengthen the wait.
    transaction.Commit();
    return false;
  }
  SqliteStatement(db_, "INSERT INTO rate_events (bucket, at) VALUES (?, ?)").BindText(1, bucket).BindInt(2, now).Run();
  transaction.Commit();
  return true;
}

// TakeRateSlot clears only the bucket it is asked about, so rows of buckets that are not used
// again go only through here. `before` has to lie outside the longest window in use, or events
// that still count would be lost.
void SqliteStore::PruneRateEvents(int64_t before) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_, "DELETE FROM rate_events WHERE at < ?").BindInt(1, before).Run();
}

// `after` is exclusive, so passing now - windowSeconds counts the same events that TakeRateSlot
// would keep. Nothing is deleted or recorded.
int64_t SqliteStore::CountRateEvents(const std::string& bucket, int64_t after) {
  std::lock_guard lock(mutex_);
  SqliteStatement count(db_, "SELECT COUNT(*) FROM rate_events WHERE bucket = ? AND at > ?");
  count.BindText(1, bucket).BindInt(2, after);
  return count.Step() ? count.Int(0) : 0;
}

// Records an event without testing a limit, but in the same table, so it uses up a slot for later
// TakeRateSlot calls on this bucket.
void SqliteStore::AddRateEvent(const std::string& bucket, int64_t at) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_, "INSERT INTO rate_events (bucket, at) VALUES (?, ?)").BindText(1, bucket).BindInt(2, at).Run();
}

}  // namespace server
