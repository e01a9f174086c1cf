// The store's operations for families: siblings under one parent's address,
// password resets, signing out everywhere, referral codes, and what a
// deleted account leaves in the analytics documents.
#include <sqlite3.h>

#include "server/SqliteStatement.h"
#include "server/SqliteStore.h"
#include "server/SqliteTransaction.h"

namespace server {

// The id breaks ties between siblings registered at the same time, so the order stays the same
// from call to call. An address with no registered account gives an empty vector.
std::vector<Account> SqliteStore::FindRegisteredAccountsByEmailKey(const std::string& emailKey) {
  static const std::string sql =
      std::string(kAccountColumns) + "WHERE parent_email_key = ? AND registered = 1 ORDER BY registered_at, id";
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, sql.c_str(), statements_);
  select.BindText(1, emailKey);
  std::vector<Account> accounts;
  while (select.Step()) accounts.push_back(ReadAccount(select));
  return accounts;
}

// Looks the code up by hash, sets the password and deletes the account's codes under one lock and
// transaction. The expiry test is strict: with expires_at 1000, a call at now = 1000 gets nullopt.
std::optional<std::string> SqliteStore::CompletePasswordReset(const std::string& codeHash, int64_t now,
                                                              const std::string& passwordHash) {
  std::lock_guard lock(mutex_);
  // Declared after the lock, so it is destroyed first: on an early return the rollback runs while
  // the mutex is still held.
  SqliteTransaction transaction(db_);
  std::string accountId;
  {
    SqliteStatement select(db_, "SELECT account_id FROM password_resets WHERE code_hash = ? AND expires_at > ?");
    select.BindText(1, codeHash).BindInt(2, now);
    if (!select.Step()) return std::nullopt;
    accountId = select.Text(0);
  }
  SqliteStatement(db_, "UPDATE accounts SET password_hash = ? WHERE id = ? AND registered = 1")
      .BindText(1, passwordHash)
      .BindText(2, accountId)
      .Run();
  // Read before the DELETE below, which would overwrite the count. Zero means that no registered
  // account has this id, and the code is then not used up.
  if (sqlite3_changes(db_) == 0) return std::nullopt;
  // Single use: this code and every other one of the account stop working.
  SqliteStatement(db_, "DELETE FROM password_resets WHERE account_id = ?").BindText(1, accountId).Run();
  transaction.Commit();
  return accountId;
}

// Can be repeated: keeping the same code for the same account again returns true.
bool SqliteStore::KeepReferralCode(const std::string& accountId, const std::string& codeKey) {
  std::lock_guard lock(mutex_);
  SqliteStatement(db_, "INSERT OR IGNORE INTO referral_codes (code_key, account_id) VALUES (?, ?)")
      .BindText(1, codeKey)
      .BindText(2, accountId)
      .Run();
  // The count belongs to the connection's latest write, so the lock must cover both the insert and
  // this read.
  if (sqlite3_changes(db_) > 0) return true;
  // Nothing was inserted, so the pair is either stored already, which is success, or in conflict
  // with another row.
  SqliteStatement select(db_, "SELECT 1 FROM referral_codes WHERE code_key = ? AND account_id = ?");
  select.BindText(1, codeKey).BindText(2, accountId);
  return select.Step();
}

std::optional<std::string> SqliteStore::ReferralCodeOf(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteStatement select(db_, "SELECT code_key FROM referral_codes WHERE account_id = ?", statements_);
  select.BindText(1, accountId);
  if (!select.Step()) return std::nullopt;
  return select.Text(0);
}

// Checks run from account to code to owner, and the first that fails decides the outcome. Each
// early return leaves the transaction uncommitted, so the referral row and both credits are stored
// together or not at all.
ReferralOutcome SqliteStore::Refer(const std::string& accountId, const std::string& codeKey, int64_t tokari,
                                   int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  {
    SqliteStatement exists(db_, "SELECT 1 FROM accounts WHERE id = ?");
    exists.BindText(1, accountId);
    if (!exists.Step()) return ReferralOutcome::NoSuchAccount;
  }
  std::string referrer;
  {
    SqliteStatement select(db_, "SELECT account_id FROM referral_codes WHERE code_key = ?");
    select.BindText(1, codeKey);
    if (!select.Step()) return ReferralOutcome::UnknownCode;
    referrer = select.Text(0);
  }
  if (referrer == accountId) return ReferralOutcome::OwnCode;
  SqliteStatement(db_, "INSERT OR IGNORE INTO referrals (referred_id, referrer_id, tokari, at) VALUES (?, ?, ?, ?)")
      .BindText(1, accountId)
      .BindText(2, referrer)
      .BindInt(3, tokari)
      .BindInt(4, now)
      .Run();
  // The referral row is the guard against paying twice: when the insert is ignored, the credits
  // below are never reached.
  if (sqlite3_changes(db_) == 0) return ReferralOutcome::AlreadyReferred;
  // The cast gives both pointers the same type, which a braced list in a range-for needs.
  for (const std::string* who : {&accountId, static_cast<const std::string*>(&referrer)}) {
    // Creates the progress row or adds to the one there, stopping at the cap: 2147483640 + 50 is
    // stored as 2147483647.
    SqliteStatement(db_,
                    "INSERT INTO progress (account_id, tokari) VALUES (?, ?) ON CONFLICT (account_id) DO UPDATE SET "
                    "tokari = min(tokari + excluded.tokari, 2147483647)")
        .BindText(1, *who)
        .BindInt(2, tokari)
        .Run();
  }
  transaction.Commit();
  return ReferralOutcome::Referred;
}

// Takes no lock and opens no transaction, unlike the other methods here. It reads the name and
// address from the account row, so it must run before that row is deleted; without the row it
// removes nothing.
void SqliteStore::ForgetInAnalytics(const std::string& accountId) {
  std::string username, email;
  {
    SqliteStatement select(db_, "SELECT coalesce(username, ''), coalesce(email, '') FROM accounts WHERE id = ?");
    select.BindText(1, accountId);
    if (!select.Step()) return;
    username = select.Text(0);
    email = select.Text(1);
  }
  // instr, not LIKE: an address may hold "%" or "_". Names are matched as a
  // whole JSON string, so "Sam" does not take "Samantha"'s documents.
  SqliteStatement(db_, "DELETE FROM analytics_events WHERE instr(document, ?) > 0").BindText(1, accountId).Run();
  for (const std::string* text : {&username, &email}) {
    // An empty name would become a search for two quotes side by side and delete other players'
    // documents that hold an empty string.
    if (text->empty()) continue;
    SqliteStatement(db_, "DELETE FROM analytics_events WHERE instr(document, ?) > 0")
        .BindText(1, "\"" + *text + "\"")
        .Run();
  }
}

}  // namespace server
