/*
 * Keeps players' first weeks in SQLite: which daily tasks were done and when, whether the reward
 * was redeemed, and what it gave. Find gathers the account row and the task rows into one record,
 * while RecordTask, Redeem and HideReward change the tables behind it. These operations share one
 * connection, so each takes the mutex first and then works inside a transaction that counts only
 * once Commit is reached. CreditOnboardingItem takes neither and relies on Redeem holding both.
 */
#include "server/OnboardingWeekStore.h"

#include <sqlite3.h>

#include "server/SqliteSideConnection.h"
#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"
#include "server/Store.h"

namespace server {

SqliteOnboardingWeekStore::SqliteOnboardingWeekStore(const std::filesystem::path& database) {
  db_ = OpenSideConnection(database, "the first week's rewards");
}

SqliteOnboardingWeekStore::~SqliteOnboardingWeekStore() { sqlite3_close(db_); }

// Both queries run in one transaction, so the account's flags and its task times belong to the
// same state of the database. An unknown account gives nullopt.
std::optional<OnboardingWeekRecord> SqliteOnboardingWeekStore::Find(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  OnboardingWeekRecord r;
  {
    // A missing registered_at reads as 0. Whether the reward is redeemed is not a column of the
    // account: it follows from a row in onboarding_redemptions, the same row Redeem inserts.
    SqliteStatement a(db_,
                      "SELECT registered, COALESCE(registered_at, 0), onboarding_reward, show_onboarding_reward, "
                      "EXISTS (SELECT 1 FROM onboarding_redemptions WHERE account_id = accounts.id) "
                      "FROM accounts WHERE id = ?");
    a.BindText(1, accountId);
    if (!a.Step()) return std::nullopt;
    r.registered = a.Int(0) != 0;
    r.registeredAt = a.Int(1);
    r.rewardName = a.Text(2);
    r.showReward = a.Int(3) != 0;
    r.redeemed = a.Int(4) != 0;
  }
  SqliteStatement t(db_, "SELECT day, done_at FROM onboarding_tasks WHERE account_id = ?");
  t.BindText(1, accountId);
  while (t.Step()) {
    const int64_t day = t.Int(0);
    // The stored day is used as an array index, so a value outside 0 to kTasks - 1 is skipped.
    // Days without a row stay empty.
    if (day >= 0 && day < OnboardingWeek::kTasks) r.doneAt[static_cast<size_t>(day)] = t.Int(1);
  }
  transaction.Commit();
  return r;
}

void SqliteOnboardingWeekStore::RecordTask(const std::string& accountId, int day, int64_t at) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  // OR IGNORE leaves an existing row for the same account and day as it is, so the first done_at
  // survives a repeat.
  SqliteStatement(db_, "INSERT OR IGNORE INTO onboarding_tasks (account_id, day, done_at) VALUES (?, ?, ?)")
      .BindText(1, accountId)
      .BindInt(2, day)
      .BindInt(3, at)
      .Run();
  transaction.Commit();
}

RedeemOutcome SqliteOnboardingWeekStore::Redeem(const std::string& accountId, const std::string& rewardName,
                                          const OnboardingService::Gift& gift, const std::string& coinGameId,
                                          int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  {
    SqliteStatement a(db_, "SELECT 1 FROM accounts WHERE id = ?");
    a.BindText(1, accountId);
    if (!a.Step()) return RedeemOutcome::NoSuchAccount;
  }
  // This insert decides who gets the gift: it comes before any credit, and a repeat is ignored
  // instead of raising an error.
  SqliteStatement(db_,
                  "INSERT OR IGNORE INTO onboarding_redemptions (account_id, reward_name, redeemed_at) "
                  "VALUES (?, ?, ?)")
      .BindText(1, accountId)
      .BindText(2, rewardName)
      .BindInt(3, now)
      .Run();
  // sqlite3_changes tells of the latest insert on this connection, so it must be read before
  // another statement writes. An ignored insert counts 0 and ends here with nothing credited.
  if (sqlite3_changes(db_) != 1) return RedeemOutcome::AlreadyRedeemed;
  if (gift.coins > 0) {
    // The sum is capped at 2147483647: 2147483000 coins plus a gift of 1000 would be 2147484000
    // and is stored as 2147483647. balance_version goes up only when a row already existed.
    SqliteStatement(db_,
                    "INSERT INTO game_progress (account_id, game_id, coins) VALUES (?, ?, MIN(?, 2147483647)) "
                    "ON CONFLICT (account_id, game_id) DO UPDATE SET coins = MIN(coins + excluded.coins, 2147483647), "
                    "balance_version = balance_version + 1")
        .BindText(1, accountId)
        .BindText(2, coinGameId)
        .BindInt(3, gift.coins)
        .Run();
  }
  if (gift.tokari > 0) {
    SqliteStatement(db_,
                    "INSERT INTO progress (account_id, tokari) VALUES (?, MIN(?, 2147483647)) "
                    "ON CONFLICT (account_id) DO UPDATE SET tokari = MIN(tokari + excluded.tokari, 2147483647)")
        .BindText(1, accountId)
        .BindInt(2, gift.tokari)
        .Run();
  }
  if (!gift.itemName.empty()) CreditOnboardingItem(accountId, coinGameId, gift.itemType, gift.itemName, now);
  transaction.Commit();
  return RedeemOutcome::Redeemed;
}

void SqliteOnboardingWeekStore::CreditOnboardingItem(const std::string& accountId, const std::string& gameId,
                                               const std::string& itemType, const std::string& itemName,
                                               int64_t now) {
  // Owned as if bought: the shop then charges nothing for it and the profile
  // hands it to every device the child signs in on.
  SqliteStatement(db_,
                  "INSERT OR IGNORE INTO shop_owned_items (account_id, game_id, item_type, item_name) "
                  "VALUES (?, ?, ?, ?)")
      .BindText(1, accountId)
      .BindText(2, gameId)
      .BindText(3, itemType)
      .BindText(4, itemName)
      .Run();
  SqliteStatement(db_,
                  "INSERT OR IGNORE INTO onboarding_items (account_id, item_type, item_name, credited_at) "
                  "VALUES (?, ?, ?, ?)")
      .BindText(1, accountId)
      .BindText(2, itemType)
      .BindText(3, itemName)
      .BindInt(4, now)
      .Run();
}

void SqliteOnboardingWeekStore::HideReward(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_);
  // Whether the reward may be hidden yet is not checked here, and an unknown account simply
  // matches no row.
  SqliteStatement(db_, "UPDATE accounts SET show_onboarding_reward = 0 WHERE id = ?").BindText(1, accountId).Run();
  transaction.Commit();
}

std::vector<std::pair<std::string, std::string>> SqliteOnboardingWeekStore::OnboardingItems(const std::string& accountId) {
  std::lock_guard lock(mutex_);
  // The name breaks ties between items credited in the same second, which keeps the order stable.
  SqliteStatement s(db_,
                    "SELECT item_type, item_name FROM onboarding_items WHERE account_id = ? ORDER BY credited_at, "
                    "item_name");
  s.BindText(1, accountId);
  std::vector<std::pair<std::string, std::string>> items;
  while (s.Step()) items.emplace_back(s.Text(0), s.Text(1));
  return items;
}

}  // namespace server
