/*
 * Keeps an account's first-week tasks and hands out its one gift. RecordTask writes the rows that
 * Find gathers into a record together with the account's own columns. Redeem marks the redemption
 * and credits coins, tokari and an item in one transaction, so either all of it counts or none.
 * The items it notes are the ones OnboardingItems lists.
 */
#include "server/PgOnboardingWeekStore.h"

namespace server {

PgOnboardingWeekStore::PgOnboardingWeekStore(const PgSettings& settings) : pool_(settings) {}

std::optional<OnboardingWeekRecord> PgOnboardingWeekStore::Find(const std::string& accountId) {
  auto c = pool_.Take();
  // One statement reads one moment, so the account and its tasks agree.
  PgResult r = c->Run(
      "SELECT a.registered, COALESCE(a.registered_at, 0), a.onboarding_reward, a.show_onboarding_reward, "
      "EXISTS (SELECT 1 FROM onboarding_redemptions WHERE account_id = a.id), t.day, t.done_at "
      "FROM accounts a LEFT JOIN onboarding_tasks t ON t.account_id = a.id WHERE a.id = $1",
      PgParams().Text(accountId));
  // The LEFT JOIN gives an account without tasks one row, so no rows at all means no such account.
  if (r.Rows() == 0) return std::nullopt;
  OnboardingWeekRecord record;
  record.registered = r.Int(0, 0) != 0;
  record.registeredAt = r.Int(0, 1);
  record.rewardName = r.Text(0, 2);
  record.showReward = r.Int(0, 3) != 0;
  // PostgreSQL writes a boolean as "t" or "f" in text format.
  record.redeemed = r.Text(0, 4) == "t";
  // The account's columns repeat on every row and were read from the first; only day and done_at
  // differ. A null day is the single row of an account without tasks.
  for (int row = 0; row < r.Rows(); ++row) {
    if (r.IsNull(row, 5)) continue;
    const int64_t day = r.Int(row, 5);
    // Keeps the index within 0 to kTasks - 1; a stored day outside that range is passed over.
    if (day >= 0 && day < OnboardingWeek::kTasks) record.doneAt[static_cast<size_t>(day)] = r.Int(row, 6);
  }
  return record;
}

// The first time stands: recording the same day again later changes nothing.
void PgOnboardingWeekStore::RecordTask(const std::string& accountId, int day, int64_t at) {
  auto c = pool_.Take();
  c->Run("INSERT INTO onboarding_tasks (account_id, day, done_at) VALUES ($1, $2, $3) "
         "ON CONFLICT (account_id, day) DO NOTHING",
         PgParams().Text(accountId).Int(day).Int(at));
}

RedeemOutcome PgOnboardingWeekStore::Redeem(const std::string& accountId, const std::string& rewardName,
                                            const OnboardingService::Gift& gift, const std::string& coinGameId,
                                            int64_t now) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) {
    // Gives an unknown id its own answer before anything is written. Returning from the work still
    // commits, here with no changes.
    if (t.Run("SELECT 1 FROM accounts WHERE id = $1", PgParams().Text(accountId)).Rows() == 0) {
      return RedeemOutcome::NoSuchAccount;
    }
    // A second redemption at the same moment waits here for the first one's
    // commit, then finds the row and gives nothing.
    if (t.Run("INSERT INTO onboarding_redemptions (account_id, reward_name, redeemed_at) VALUES ($1, $2, $3) "
              "ON CONFLICT (account_id) DO NOTHING",
              PgParams().Text(accountId).Text(rewardName).Int(now))
            .Changed() != 1) {
      return RedeemOutcome::AlreadyRedeemed;
    }
    if (gift.coins > 0) {
      // The first credit makes the row and later ones add to it, both capped: a balance of
      // kMaxBalance - 10 with a gift of 50 ends at kMaxBalance. Adding to an existing row also
      // raises balance_version.
      t.Run("INSERT INTO game_progress (account_id, game_id, coins) VALUES ($1, $2, LEAST($3, $4)) "
            "ON CONFLICT (account_id, game_id) DO UPDATE SET coins = LEAST(game_progress.coins + excluded.coins, $4), "
            "balance_version = game_progress.balance_version + 1",
            PgParams().Text(accountId).Text(coinGameId).Int(gift.coins).Int(kMaxBalance));
    }
    if (gift.tokari > 0) {
      // Tokari are held per account and not per game, and this credit moves no balance_version.
      t.Run("INSERT INTO progress (account_id, tokari) VALUES ($1, LEAST($2, $3)) "
            "ON CONFLICT (account_id) DO UPDATE SET tokari = LEAST(progress.tokari + excluded.tokari, $3)",
            PgParams().Text(accountId).Int(gift.tokari).Int(kMaxBalance));
    }
    if (!gift.itemName.empty()) {
      // Owned as if bought: the shop then charges nothing for it and the
      // profile hands it to every device the child signs in on.
      t.Run("INSERT INTO shop_owned_items (account_id, game_id, item_type, item_name) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT DO NOTHING",
            PgParams().Text(accountId).Text(coinGameId).Text(gift.itemType).Text(gift.itemName));
      // A second note of the item with its time, because OnboardingItems reads this table and not
      // the owned items.
      t.Run("INSERT INTO onboarding_items (account_id, item_type, item_name, credited_at) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT DO NOTHING",
            PgParams().Text(accountId).Text(gift.itemType).Text(gift.itemName).Int(now));
    }
    return RedeemOutcome::Redeemed;
  });
}

// Clears only the flag that Find reports as showReward; the redemption and the items stay. An
// unknown id changes no row and is no error.
void PgOnboardingWeekStore::HideReward(const std::string& accountId) {
  auto c = pool_.Take();
  c->Run("UPDATE accounts SET show_onboarding_reward = 0 WHERE id = $1", PgParams().Text(accountId));
}

std::vector<std::pair<std::string, std::string>> PgOnboardingWeekStore::OnboardingItems(const std::string& accountId) {
  auto c = pool_.Take();
  PgResult r = c->Run(
      "SELECT item_type, item_name FROM onboarding_items WHERE account_id = $1 ORDER BY credited_at, item_name",
      PgParams().Text(accountId));
  std::vector<std::pair<std::string, std::string>> items;
  for (int row = 0; row < r.Rows(); ++row) items.emplace_back(r.Text(row, 0), r.Text(row, 1));
  return items;
}

}  // namespace server
