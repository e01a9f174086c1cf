#pragma once
#include <array>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "server/SqliteMigrator.h"
#include "server/SqliteStatementCache.h"
#include "server/Store.h"

struct sqlite3;

namespace server {

class SqliteStatement;

// The embedded store: one SQLite file in WAL mode (readers never wait for the
// writer), foreign keys on so that deleting an account deletes what hangs on
// it. One connection, used by one request thread at a time; a second one
// copies the log back into the database in the background. Balance updates
// that arrive while another is being written are committed together in one
// transaction (each still answered with its own result), so a busy server
// pays for one commit per batch instead of one per request.
class SqliteStore : public Store {
 public:
  // Opens or creates the database (readable by its owner only, since it holds
  // the signing secret and the password hashes) and migrates it.
  explicit SqliteStore(const std::filesystem::path& path);
  SqliteStore(const std::filesystem::path& path, const std::vector<SqliteMigration>& migrations);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // The schema of this server, oldest change first.
  static const std::vector<SqliteMigration>& Migrations();

  int SchemaVersion() override;
  std::string LoadOrCreateSecret(const std::string& name, const std::string& fresh) override;
  void CreateAnonymousAccount(const NewAnonymousAccount& account) override;
  std::optional<Account> FindAccount(const std::string& id) override;
  std::optional<Account> FindAccountByEmailKey(const std::string& emailKey) override;
  std::optional<Account> FindAccountByUsernameKey(const std::string& usernameKey) override;
  RegisterOutcome Register(const std::string& id, const Registration& registration) override;
  bool DeleteAccount(const std::string& id) override;
  Progress GetProgress(const std::string& accountId) override;
  void AddProgress(const std::string& accountId, const Progress& delta) override;
  GameProgress GetGameProgress(const std::string& accountId, const std::string& gameId) override;
  std::optional<int64_t> AddXp(const std::string& accountId, const std::string& gameId, int64_t toAdd,
                               int64_t seed) override;
  std::optional<int64_t> AddCoins(const std::string& accountId, const std::string& gameId, int64_t coins) override;
  std::optional<ReportAnswer> ApplyXpReport(const Report& report, int64_t toAdd, int64_t seed) override;
  std::optional<ReportAnswer> ApplyCoinReport(const Report& report, int64_t coins) override;
  std::optional<ReportAnswer> FindReport(const std::string& accountId, const std::string& reportId) override;
  void PruneReports(int64_t before) override;
  bool SetHobbies(const std::string& accountId, const std::string& hobbies) override;
  bool SetFavouriteGame(const std::string& accountId, const std::string& game) override;
  void AddAnalyticsEvent(const std::string& document, int64_t now, int64_t keepAtMost) override;
  std::vector<std::string> ListAnalyticsEvents() override;
  void AddRefreshToken(const std::string& accountId, const std::string& tokenHash, int64_t now) override;
  RefreshRotation RotateRefreshToken(const std::string& oldHash, const std::string& newHash, int64_t now,
                                     const RefreshTokenChain::Rules& rules) override;
  void RevokeAllRefreshTokens(const std::string& accountId) override;
  void RecordPasswordReset(const PasswordReset& reset) override;
  std::vector<OutboxMessage> ListOutbox() override;
  std::vector<Account> FindRegisteredAccountsByEmailKey(const std::string& emailKey) override;
  std::optional<std::string> CompletePasswordReset(const std::string& codeHash, int64_t now,
                                                   const std::string& passwordHash) override;
  bool KeepReferralCode(const std::string& accountId, const std::string& codeKey) override;
  std::optional<std::string> ReferralCodeOf(const std::string& accountId) override;
  ReferralOutcome Refer(const std::string& accountId, const std::string& codeKey, int64_t tokari,
                        int64_t now) override;
  bool TakeRateSlot(const std::string& bucket, int64_t now, int64_t windowSeconds, int limit) override;
  void PruneRateEvents(int64_t before) override;
  int64_t CountRateEvents(const std::string& bucket, int64_t after) override;
  void AddRateEvent(const std::string& bucket, int64_t at) override;

 private:
  std::optional<Account> FindAccountWhere(const char* sql, const std::string& value);
  // The columns ReadAccount reads, in its order, with "FROM accounts ".
  static const char* const kAccountColumns;
  static Account ReadAccount(SqliteStatement& select);
  // Inside a transaction, with the lock held: drops the analytics documents
  // that name the account (its id, user name or address).
  void ForgetInAnalytics(const std::string& accountId);
  bool SetAccountText(const char* sql, const std::string& accountId, const std::string& value);
  // `kind` and `added` go into the answer (and the report's row).
  std::optional<ReportAnswer> UpsertBalance(const char* sql, const char* kind, const Report& report, int64_t added,
                                            std::initializer_list<int64_t> numbers);
  // Under the store's lock.
  std::optional<ReportAnswer> FindReportHere(const std::string& accountId, const std::string& reportId);

  // One balance update waiting for, or done by, a batch.
  struct BalanceUpdate {
    const char* sql;
    const std::string& accountId;
    const std::string& gameId;
    const char* kind;
    int64_t added;
    const Report* report;  // its id, if any, is applied once
    std::array<int64_t, 3> numbers{};
    size_t count = 0;
    std::optional<ReportAnswer> result{};
    std::exception_ptr error{};
    bool done = false;
    std::condition_variable wake{};  // done, or asked to write the next batch
  };
  // Runs the statement of one update (or finds its report's first answer);
  // nullopt when its account is gone.
  std::optional<ReportAnswer> RunBalanceUpdate(const BalanceUpdate& update);
  // Runs `batch` in one transaction under the store's lock; every update gets
  // its result, or all of them the error when the transaction fails.
  void RunBalanceBatch(const std::vector<BalanceUpdate*>& batch);

  void CheckpointNowAndThen();

  std::mutex batchMutex_;
  std::vector<BalanceUpdate*> pendingUpdates_;
  bool batchRunning_ = false;

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  SqliteStatementCache statements_;  // the statements every request runs
  sqlite3* checkpointDb_ = nullptr;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::thread checkpointer_;
  int schemaVersion_ = 0;
};

}  // namespace server
