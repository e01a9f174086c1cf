#include "server/PgShopStore.h"

namespace server {

namespace {

// What the game can hold in a 32-bit balance.
constexpr int64_t kMaxBalance = 2147483647;
// A level end's row in the economy's report ids (the XP and coin reports use
// "coins" and "xp", so one id never counts for two kinds of report).
const char* const kLevelEndKind = "level-end";

// Inside a transaction: locks the player's account row; false when there is
// no such account.
bool LockAccount(PgConnection& t, const std::string& accountId) {
  return t.Run("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", PgParams().Text(accountId)).Rows() > 0;
}

struct Balance {
  int64_t coins = 0;
  int64_t version = 0;
};

// The coin balance and its version, the row locked until the transaction ends.
Balance LockedCoins(PgConnection& t, const std::string& accountId, const std::string& gameId) {
  PgResult r =
      t.Run("SELECT coins, balance_version FROM game_progress WHERE account_id = $1 AND game_id = $2 FOR UPDATE",
            PgParams().Text(accountId).Text(gameId));
  if (r.Rows() == 0) return {};
  return {r.Int(0, 0), r.Int(0, 1)};
}

// Adds `delta` (which may be negative) to the coin balance, held between 0
// and what the game can hold, and moves its version on; the new balance.
Balance AddCoins(PgConnection& t, const std::string& accountId, const std::string& gameId, int64_t delta) {
  PgResult r = t.Run(
      "INSERT INTO game_progress (account_id, game_id, coins, balance_version) "
      "VALUES ($1, $2, GREATEST(0, LEAST($3, $4)), 1) "
      "ON CONFLICT (account_id, game_id) DO UPDATE SET coins = GREATEST(0, LEAST(game_progress.coins + $3, $4)), "
      "balance_version = game_progress.balance_version + 1 RETURNING coins, balance_version",
      PgParams().Text(accountId).Text(gameId).Int(delta).Int(kMaxBalance));
  return {r.Int(0, 0), r.Int(0, 1)};
}

// Adds `tokari` to the account's Tokari, held below what the game can hold;
// the new balance.
int64_t AddTokari(PgConnection& t, const std::string& accountId, int64_t tokari) {
  return t
      .Run("INSERT INTO progress (account_id, tokari) VALUES ($1, LEAST($2, $3)) "
           "ON CONFLICT (account_id) DO UPDATE SET tokari = LEAST(progress.tokari + $2, $3) RETURNING tokari",
           PgParams().Text(accountId).Int(tokari).Int(kMaxBalance))
      .Int(0, 0);
}

}  // namespace

PgShopStore::PgShopStore(const PgSettings& settings) : pool_(settings) {}

ShopStore::Result PgShopStore::Purchase(const std::string& accountId, const std::string& gameId,
                                        const std::string& itemType, const std::string& itemName, int64_t price,
                                        bool ownedOnce, int64_t now) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> Result {
    if (!LockAccount(t, accountId)) return {Outcome::NoAccount};
    const Balance coins = LockedCoins(t, accountId, gameId);
    if (ownedOnce && t.Run("SELECT 1 FROM shop_owned_items WHERE account_id = $1 AND game_id = $2 AND item_type = $3 "
                           "AND item_name = $4",
                           PgParams().Text(accountId).Text(gameId).Text(itemType).Text(itemName))
                             .Rows() > 0) {
      return {Outcome::AlreadyOwned, coins.coins, 0, 0, coins.version};
    }
    if (coins.coins < price) return {Outcome::TooFewCoins, coins.coins, 0, 0, coins.version};
    const Balance after = AddCoins(t, accountId, gameId, -price);
    if (ownedOnce) {
      t.Run("INSERT INTO shop_owned_items (account_id, game_id, item_type, item_name) VALUES ($1, $2, $3, $4)",
            PgParams().Text(accountId).Text(gameId).Text(itemType).Text(itemName));
    }
    t.Run("INSERT INTO shop_purchases (account_id, game_id, item_type, item_name, price, bought_at) "
          "VALUES ($1, $2, $3, $4, $5, $6)",
          PgParams().Text(accountId).Text(gameId).Text(itemType).Text(itemName).Int(price).Int(now));
    return {Outcome::Done, after.coins, 0, 0, after.version};
  });
}

ShopStore::Result PgShopStore::ExchangeTokari(const std::string& accountId, const std::string& gameId, int64_t coins,
                                              int64_t tokari) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> Result {
    if (!LockAccount(t, accountId)) return {Outcome::NoAccount};
    const Balance before = LockedCoins(t, accountId, gameId);
    if (before.coins < coins) {
      PgResult held = t.Run("SELECT tokari FROM progress WHERE account_id = $1", PgParams().Text(accountId));
      return {Outcome::TooFewCoins, before.coins, held.Rows() > 0 ? held.Int(0, 0) : 0, 0, before.version};
    }
    const Balance after = AddCoins(t, accountId, gameId, -coins);
    return {Outcome::Done, after.coins, AddTokari(t, accountId, tokari), 0, after.version};
  });
}

// The report id is claimed first, by its key, so a repeat arriving from
// another process meanwhile waits for this one and then answers what it wrote.
ShopStore::Result PgShopStore::AddLevelEnd(const std::string& accountId, const std::string& gameId, int64_t coins,
                                           int64_t now, const std::string& reportId) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> Result {
    if (!LockAccount(t, accountId)) return {Outcome::NoAccount};
    if (!reportId.empty()) {
      PgResult claim = t.Run(
          "INSERT INTO economy_reports (account_id, report_id, kind, added, balance, version, created_at) "
          "VALUES ($1, $2, $3, $4, 0, 0, $5) ON CONFLICT (account_id, report_id) DO NOTHING",
          PgParams().Text(accountId).Text(reportId).Text(kLevelEndKind).Int(coins).Int(now));
      if (claim.Changed() == 0) {
        PgResult seen = t.Run(
            "SELECT kind, added, balance, version FROM economy_reports WHERE account_id = $1 AND report_id = $2",
            PgParams().Text(accountId).Text(reportId));
        if (seen.Rows() == 0 || seen.Text(0, 0) != kLevelEndKind) return {Outcome::IdInUse};
        // A repeat is answered as the first time, with the first time's
        // version: the game keeps whatever newer balance it has seen since.
        return {Outcome::Repeated, seen.Int(0, 2), 0, seen.Int(0, 1), seen.Int(0, 3)};
      }
    }
    t.Run("UPDATE shop_level_ends SET bonus_open = 0 WHERE account_id = $1 AND game_id = $2 AND bonus_open <> 0",
          PgParams().Text(accountId).Text(gameId));
    t.Run("INSERT INTO shop_level_ends (account_id, game_id, added_coins, ended_at) VALUES ($1, $2, $3, $4)",
          PgParams().Text(accountId).Text(gameId).Int(coins).Int(now));
    const Balance after = AddCoins(t, accountId, gameId, coins);
    if (!reportId.empty()) {
      t.Run("UPDATE economy_reports SET balance = $1, version = $2 WHERE account_id = $3 AND report_id = $4",
            PgParams().Int(after.coins).Int(after.version).Text(accountId).Text(reportId));
    }
    return {Outcome::Done, after.coins, 0, coins, after.version};
  });
}

ShopStore::Items PgShopStore::ItemsOf(const std::string& accountId, const std::string& gameId) {
  auto c = pool_.Take();
  Items items;
  // The newest purchase of an owned item decides its place, so the last one
  // bought of each type comes last.
  PgResult owned = c->Run(
      "SELECT o.item_type, o.item_name FROM shop_owned_items o "
      "LEFT JOIN shop_purchases p ON p.account_id = o.account_id AND p.game_id = o.game_id "
      "AND p.item_type = o.item_type AND p.item_name = o.item_name "
      "WHERE o.account_id = $1 AND o.game_id = $2 "
      "GROUP BY o.item_type, o.item_name ORDER BY MAX(p.id) NULLS FIRST, o.item_type, o.item_name",
      PgParams().Text(accountId).Text(gameId));
  for (int row = 0; row < owned.Rows(); ++row) items.owned.push_back({owned.Text(row, 0), owned.Text(row, 1)});
  PgResult powerUps = c->Run(
      "SELECT item_name, COUNT(*) FROM shop_purchases p WHERE account_id = $1 AND game_id = $2 "
      "AND NOT EXISTS (SELECT 1 FROM shop_owned_items o WHERE o.account_id = p.account_id "
      "AND o.game_id = p.game_id AND o.item_type = p.item_type AND o.item_name = p.item_name) "
      "GROUP BY item_type, item_name ORDER BY item_name",
      PgParams().Text(accountId).Text(gameId));
  for (int row = 0; row < powerUps.Rows(); ++row) {
    items.powerUps.push_back({powerUps.Text(row, 0), powerUps.Int(row, 1)});
  }
  return items;
}

ShopStore::Result PgShopStore::PayAdvertBonus(const std::string& accountId, const std::string& gameId, int64_t bonus,
                                              int64_t tokari) {
  auto c = pool_.Take();
  return InPgTransaction(*c, [&](PgConnection& t) -> Result {
    if (!LockAccount(t, accountId)) return {Outcome::NoAccount};
    PgResult open = t.Run(
        "SELECT id FROM shop_level_ends WHERE account_id = $1 AND game_id = $2 AND bonus_open <> 0 "
        "ORDER BY id DESC LIMIT 1",
        PgParams().Text(accountId).Text(gameId));
    if (open.Rows() == 0) {
      const Balance now = LockedCoins(t, accountId, gameId);
      return {Outcome::NothingWaiting, now.coins, 0, 0, now.version};
    }
    t.Run("UPDATE shop_level_ends SET bonus_open = 0, bonus = $1 WHERE id = $2",
          PgParams().Int(bonus).Int(open.Int(0, 0)));
    const Balance after = AddCoins(t, accountId, gameId, bonus);
    const int64_t tokariAfter = tokari > 0 ? AddTokari(t, accountId, tokari) : 0;
    return {Outcome::Done, after.coins, tokariAfter, 0, after.version};
  });
}

int64_t PgShopStore::CountPurchases(const std::string& accountId, const std::string& gameId,
                                    const std::string& itemType, const std::string& itemName) {
  auto c = pool_.Take();
  return c->Run("SELECT COUNT(*) FROM shop_purchases WHERE account_id = $1 AND game_id = $2 AND item_type = $3 "
                "AND item_name = $4",
                PgParams().Text(accountId).Text(gameId).Text(itemType).Text(itemName))
      .Int(0, 0);
}

}  // namespace server
