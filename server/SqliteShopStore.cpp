/*
 * Keeps purchases, owned items, level ends and their bonuses in SQLite, together with the balances
 * they change. Public operations take the mutex first, because the connection and its statement
 * cache are shared by the request threads. The ones that write then open a transaction, check the
 * account, decide from what they read, write through AddCoins and AddTokari, and commit last. An
 * early return happens before anything was written, so it needs no commit.
 */
#include "server/SqliteShopStore.h"

#include <sqlite3.h>

#include "server/SqliteSideConnection.h"
#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"
#include "server/Store.h"

namespace server {

namespace {
// What the game can hold in a 32-bit balance.
constexpr int64_t kMaxBalance = 2147483647;
// A level end's row in the economy's report ids (the XP and coin reports use
// "coins" and "xp", so one id never counts for two kinds of report).
const char* const kLevelEndKind = "level-end";
}  // namespace

// Owned items are kept once per player, game, type and name; purchases keep
// the price that was charged, for support and for counting power-ups.
const char* const SqliteShopStore::kSchema = R"sql(
CREATE TABLE shop_owned_items (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game_id    TEXT NOT NULL,
  item_type  TEXT NOT NULL,
  item_name  TEXT NOT NULL,
  PRIMARY KEY (account_id, game_id, item_type, item_name)
);
CREATE TABLE shop_purchases (
  id         INTEGER PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game_id    TEXT NOT NULL,
  item_type  TEXT NOT NULL,
  item_name  TEXT NOT NULL,
  price      INTEGER NOT NULL,
  bought_at  INTEGER NOT NULL
);
CREATE INDEX shop_purchases_by_item ON shop_purchases(account_id, game_id, item_type, item_name);
CREATE TABLE shop_level_ends (
  id          INTEGER PRIMARY KEY,
  account_id  TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game_id     TEXT NOT NULL,
  added_coins INTEGER NOT NULL,
  bonus_open  INTEGER NOT NULL DEFAULT 1,
  bonus       INTEGER NOT NULL DEFAULT 0,
  ended_at    INTEGER NOT NULL
);
CREATE INDEX shop_level_ends_by_player ON shop_level_ends(account_id, game_id, id);
)sql";

SqliteShopStore::SqliteShopStore(const std::filesystem::path& path) { db_ = OpenSideConnection(path, "the shop"); }

SqliteShopStore::~SqliteShopStore() {
  // Cached statements have to go first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements, and the cache member itself is destroyed only after this body.
  statements_.Clear();
  sqlite3_close(db_);
}

// The writing operations ask this inside their transaction, so an unknown account becomes
// NoAccount instead of a foreign key error from a later insert.
bool SqliteShopStore::AccountExists(const std::string& accountId) {
  SqliteStatement select(db_, "SELECT 1 FROM accounts WHERE id = ?", statements_);
  select.BindText(1, accountId);
  return select.Step();
}

// A player without a row in this game reads as 0 coins at version 0. The first AddCoins then
// creates the row at version 1, so the version still moves on.
SqliteShopStore::Balance SqliteShopStore::Coins(const std::string& accountId, const std::string& gameId) {
  SqliteStatement select(db_, "SELECT coins, balance_version FROM game_progress WHERE account_id = ? AND game_id = ?",
                         statements_);
  select.BindText(1, accountId).BindText(2, gameId);
  if (!select.Step()) return {};
  return {select.Int(0), select.Int(1)};
}

// Tokari belong to the account and not to a game, so no game id is involved. The numbered
// parameters let one bound value serve both the insert and the update. A balance of 2147483600
// plus 100 stops at 2147483647. Must run inside the caller's transaction, as the coins or level
// end it goes with are written separately.
int64_t SqliteShopStore::AddTokari(const std::string& accountId, int64_t tokari) {
  SqliteStatement add(db_,
                      "INSERT INTO progress (account_id, tokari) VALUES (?1, MIN(?2, ?3)) "
                      "ON CONFLICT (account_id) DO UPDATE SET tokari = MIN(tokari + ?2, ?3) RETURNING tokari",
                      statements_);
  add.BindText(1, accountId).BindInt(2, tokari).BindInt(3, kMaxBalance);
  if (!add.Step()) throw StoreError("a Tokari balance vanished");
  return add.Int(0);
}  // the RETURNING statement is finished here, before its transaction's commit

// One upsert changes the coins and the version together: 100 coins at version 4 with a delta of
// -30 become 70 at version 5. The version moves on even when the amount stays the same, as with a
// delta of 0. Because the result is clamped at 0, an overdraft would not fail here, so callers
// that charge must compare the balance first.
SqliteShopStore::Balance SqliteShopStore::AddCoins(const std::string& accountId, const std::string& gameId,
                                                   int64_t delta) {
  SqliteStatement upsert(db_,
                         "INSERT INTO game_progress (account_id, game_id, coins, balance_version) "
                         "VALUES (?1, ?2, MAX(0, MIN(?3, ?4)), 1) "
                         "ON CONFLICT (account_id, game_id) DO UPDATE SET coins = MAX(0, MIN(coins + ?3, ?4)), "
                         "balance_version = balance_version + 1 RETURNING coins, balance_version",
                         statements_);
  upsert.BindText(1, accountId).BindText(2, gameId).BindInt(3, delta).BindInt(4, kMaxBalance);
  if (!upsert.Step()) throw StoreError("a coin balance vanished");
  return {upsert.Int(0), upsert.Int(1)};
}

// Ownership is checked first, then the balance, and only then are the charge, the ownership row
// and the purchase row written. The one commit at the end makes them stand or fall together.
ShopStore::Result SqliteShopStore::Purchase(const std::string& accountId, const std::string& gameId,
                                            const std::string& itemType, const std::string& itemName, int64_t price,
                                            bool ownedOnce, int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_, statements_);
  if (!AccountExists(accountId)) return {Outcome::NoAccount};
  const Balance coins = Coins(accountId, gameId);
  if (ownedOnce) {
    SqliteStatement owned(db_,
                          "SELECT 1 FROM shop_owned_items WHERE account_id = ? AND game_id = ? AND item_type = ? "
                          "AND item_name = ?",
                          statements_);
    owned.BindText(1, accountId).BindText(2, gameId).BindText(3, itemType).BindText(4, itemName);
    // Comes before the price check so that a resent purchase is recognised even when the coins are
    // gone. With 100 coins and a price of 80, the first call leaves 20; the repeat answers
    // AlreadyOwned with 20 rather than TooFewCoins.
    if (owned.Step()) return {Outcome::AlreadyOwned, coins.coins, 0, 0, coins.version};
  }
  // A balance equal to the price is enough and leaves 0. Without this check, the clamp in AddCoins
  // would let 50 coins pay for an item costing 80.
  if (coins.coins < price) return {Outcome::TooFewCoins, coins.coins, 0, 0, coins.version};
  const Balance after = AddCoins(accountId, gameId, -price);
  // Only items owned once get this row. ItemsOf relies on its absence to recognise power-ups, and
  // the primary key refuses a second row for the same item.
  if (ownedOnce) {
    SqliteStatement(db_, "INSERT INTO shop_owned_items (account_id, game_id, item_type, item_name) VALUES (?, ?, ?, ?)",
                    statements_)
        .BindText(1, accountId)
        .BindText(2, gameId)
        .BindText(3, itemType)
        .BindText(4, itemName)
        .Run();
  }
  // Written for both kinds of item. CountPurchases counts these rows, and ItemsOf takes the order
  // of owned items from their ids.
  SqliteStatement(db_,
                  "INSERT INTO shop_purchases (account_id, game_id, item_type, item_name, price, bought_at) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  statements_)
      .BindText(1, accountId)
      .BindText(2, gameId)
      .BindText(3, itemType)
      .BindText(4, itemName)
      .BindInt(5, price)
      .BindInt(6, now)
      .Run();
  transaction.Commit();
  return {Outcome::Done, after.coins, 0, 0, after.version};
}

// Coins leave the balance of one game, while the Tokari go to the account as a whole. Both changes
// share one transaction, so coins cannot be taken without the Tokari being given.
ShopStore::Result SqliteShopStore::ExchangeTokari(const std::string& accountId, const std::string& gameId,
                                                  int64_t coins, int64_t tokari) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_, statements_);
  if (!AccountExists(accountId)) return {Outcome::NoAccount};
  const Balance before = Coins(accountId, gameId);
  if (before.coins < coins) {
    // A refusal still reports the Tokari held, so they are read here without changing them. An
    // account with no progress row answers 0.
    SqliteStatement held(db_, "SELECT tokari FROM progress WHERE account_id = ?", statements_);
    held.BindText(1, accountId);
    return {Outcome::TooFewCoins, before.coins, held.Step() ? held.Int(0) : 0, 0, before.version};
  }
  const Balance after = AddCoins(accountId, gameId, -coins);
  const int64_t tokariAfter = AddTokari(accountId, tokari);
  transaction.Commit();
  return {Outcome::Done, after.coins, tokariAfter, 0, after.version};
}

// With a report id, an earlier report is looked for first. A new level end then closes the older
// bonus, adds its own row and its coins, and finally stores the answer for repeats. An empty
// report id skips both the lookup and the record, so each such call pays again.
ShopStore::Result SqliteShopStore::AddLevelEnd(const std::string& accountId, const std::string& gameId, int64_t coins,
                                               int64_t now, const std::string& reportId) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_, statements_);
  if (!AccountExists(accountId)) return {Outcome::NoAccount};
  // Looked up inside the transaction, so a repeat sent while the first is
  // still being written counts once as well.
  if (!reportId.empty()) {
    SqliteStatement seen(db_,
                         "SELECT kind, added, balance, version FROM economy_reports WHERE account_id = ? AND "
                         "report_id = ?",
                         statements_);
    seen.BindText(1, accountId).BindText(2, reportId);
    if (seen.Step()) {
      // The lookup goes by account and report id without the kind, so an id taken by another kind
      // of report is found here and refused before anything is paid.
      if (seen.Text(0) != kLevelEndKind) return {Outcome::IdInUse};
      // A repeat is answered as the first time, with the first time's
      // version: the game keeps whatever newer balance it has seen since.
      return {Outcome::Repeated, seen.Int(2), 0, seen.Int(1), seen.Int(3)};
    }
  }
  // Has to run before the insert below, whose row starts with bonus_open at its default of 1; the
  // other way round, the new bonus would be closed too. This leaves one open level end per player
  // and game.
  SqliteStatement(db_, "UPDATE shop_level_ends SET bonus_open = 0 WHERE account_id = ? AND game_id = ? AND bonus_open",
                  statements_)
      .BindText(1, accountId)
      .BindText(2, gameId)
      .Run();
  SqliteStatement(db_, "INSERT INTO shop_level_ends (account_id, game_id, added_coins, ended_at) VALUES (?, ?, ?, ?)",
                  statements_)
      .BindText(1, accountId)
      .BindText(2, gameId)
      .BindInt(3, coins)
      .BindInt(4, now)
      .Run();
  const Balance after = AddCoins(accountId, gameId, coins);
  // Follows AddCoins because it stores the resulting balance and version. If 40 coins bring a
  // balance of 100 to 140 at version 7, a repeat answers added 40, coins 140 and version 7, even
  // if the player has since spent some.
  if (!reportId.empty()) {
    SqliteStatement(db_,
                    "INSERT INTO economy_reports (account_id, report_id, kind, added, balance, version, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    statements_)
        .BindText(1, accountId)
        .BindText(2, reportId)
        .BindText(3, kLevelEndKind)
        .BindInt(4, coins)
        .BindInt(5, after.coins)
        .BindInt(6, after.version)
        .BindInt(7, now)
        .Run();
  }
  transaction.Commit();
  return {Outcome::Done, after.coins, 0, coins, after.version};
}

// Owned items and power-ups come from separate queries. Item A bought as purchases 3 and item B as
// purchase 5 come out as A, B. The LEFT JOIN keeps an owned item that has no purchase row; its MAX
// is NULL, which SQLite sorts first.
ShopStore::Items SqliteShopStore::ItemsOf(const std::string& accountId, const std::string& gameId) {
  std::lock_guard lock(mutex_);
  Items items;
  // The newest purchase of an owned item decides its place, so the last one
  // bought of each type comes last.
  SqliteStatement owned(db_,
                        "SELECT o.item_type, o.item_name FROM shop_owned_items o "
                        "LEFT JOIN shop_purchases p ON p.account_id = o.account_id AND p.game_id = o.game_id "
                        "AND p.item_type = o.item_type AND p.item_name = o.item_name "
                        "WHERE o.account_id = ? AND o.game_id = ? "
                        "GROUP BY o.item_type, o.item_name ORDER BY MAX(p.id), o.item_type, o.item_name",
                        statements_);
  owned.BindText(1, accountId).BindText(2, gameId);
  while (owned.Step()) items.owned.push_back({owned.Text(0), owned.Text(1)});
  // A power-up is a purchase with no matching owned row. Grouping uses type and name but only the
  // name is returned, so one name under two types gives two entries.
  SqliteStatement powerUps(db_,
                           "SELECT item_name, COUNT(*) FROM shop_purchases p WHERE account_id = ? AND game_id = ? "
                           "AND NOT EXISTS (SELECT 1 FROM shop_owned_items o WHERE o.account_id = p.account_id "
                           "AND o.game_id = p.game_id AND o.item_type = p.item_type AND o.item_name = p.item_name) "
                           "GROUP BY item_type, item_name ORDER BY item_name",
                           statements_);
  powerUps.BindText(1, accountId).BindText(2, gameId);
  while (powerUps.Step()) items.powerUps.push_back({powerUps.Text(0), powerUps.Int(1)});
  return items;
}

// Finds the open level end, closes it and credits the coins, with Tokari if asked, in one
// transaction. A second call finds no open row and gets NothingWaiting with the current balance,
// so the bonus is paid once.
ShopStore::Result SqliteShopStore::PayAdvertBonus(const std::string& accountId, const std::string& gameId,
                                                  int64_t bonus, int64_t tokari) {
  std::lock_guard lock(mutex_);
  SqliteTransaction transaction(db_, statements_);
  if (!AccountExists(accountId)) return {Outcome::NoAccount};
  // The id lives outside the block so that the SELECT is finished before the UPDATE changes the
  // same table.
  int64_t id = 0;
  {
    SqliteStatement open(db_,
                         "SELECT id FROM shop_level_ends WHERE account_id = ? AND game_id = ? AND bonus_open "
                         "ORDER BY id DESC LIMIT 1",
                         statements_);
    open.BindText(1, accountId).BindText(2, gameId);
    if (!open.Step()) {
      const Balance now = Coins(accountId, gameId);
      return {Outcome::NothingWaiting, now.coins, 0, 0, now.version};
    }
    id = open.Int(0);
  }
  // Closing the row and paying belong to the same commit; a failure in between can neither lose
  // the bonus nor leave it open after payment.
  SqliteStatement(db_, "UPDATE shop_level_ends SET bonus_open = 0, bonus = ? WHERE id = ?", statements_)
      .BindInt(1, bonus)
      .BindInt(2, id)
      .Run();
  const Balance after = AddCoins(accountId, gameId, bonus);
  // Without Tokari to credit, the progress table is left alone and the result carries 0, which
  // then does not stand for the account's balance.
  const int64_t tokariAfter = tokari > 0 ? AddTokari(accountId, tokari) : 0;
  transaction.Commit();
  return {Outcome::Done, after.coins, tokariAfter, 0, after.version};
}

// Counts purchase rows, not ownership. COUNT gives a row even when nothing matches, so an item
// never bought answers 0.
int64_t SqliteShopStore::CountPurchases(const std::string& accountId, const std::string& gameId,
                                        const std::string& itemType, const std::string& itemName) {
  std::lock_guard lock(mutex_);
  SqliteStatement count(db_,
                        "SELECT COUNT(*) FROM shop_purchases WHERE account_id = ? AND game_id = ? AND item_type = ? "
                        "AND item_name = ?",
                        statements_);
  count.BindText(1, accountId).BindText(2, gameId).BindText(3, itemType).BindText(4, itemName);
  return count.Step() ? count.Int(0) : 0;
}

}  // namespace server
