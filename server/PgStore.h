#pragma once
#include <initializer_list>
#include <vector>

#include "server/PgPool.h"
#include "server/SqliteMigrator.h"
#include "server/Store.h"

namespace server {

// The store on PostgreSQL, for several server processes on one database.
// Each operation takes a connection of the pool and is one statement or one
// transaction; every read that decides a change locks what it read (FOR
// UPDATE, a unique key with ON CONFLICT, an advisory lock per rate bucket),
// so two processes never both spend, pay or rotate the same thing. The
// server's secrets live in the database, so every process signs alike.
class PgStore : public Store {
 public:
  // Connects and migrates the database.
  explicit PgStore(const PgSettings& settings);
  PgStore(const PgSettings& settings, const std::vector<SqliteMigration>& migrations);

  // The account store's schema, the same versions as SqliteStore's first ones.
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
  std::optional<bool> TakeReportPace(const std::string& key, int64_t nowMs, int count,
                                     int64_t windowSeconds) override;

 private:
  std::vector<Account> FindAccountsWhere(const char* sql, const std::string& value);
  bool SetAccountText(const char* sql, const std::string& accountId, const std::string& value);
  // One balance change, applied once per report id when it has one.
  std::optional<ReportAnswer> ApplyBalance(const char* sql, const char* kind, const Report& report, int64_t added,
                                           std::initializer_list<int64_t> numbers);

  PgPool pool_;
  int schemaVersion_ = 0;
};

}  // namespace server
