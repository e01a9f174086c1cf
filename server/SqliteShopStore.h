#pragma once
#include <filesystem>
#include <mutex>

#include "server/ShopStore.h"
#include "server/SqliteStatementCache.h"

struct sqlite3;

namespace server {

// The shop's tables in the server's SQLite file, through a connection of its
// own (the main store's connection is busy with logins and scores): SQLite's
// write lock orders the two, and every shop operation is one BEGIN IMMEDIATE
// transaction, so a purchase reads and charges the balance without another
// writer in between. The tables come with the main store's migrations
// (kSchema), so open this after the SqliteStore.
class SqliteShopStore : public ShopStore {
 public:
  static const char* const kSchema;

  explicit SqliteShopStore(const std::filesystem::path& path);
  ~SqliteShopStore() override;
  SqliteShopStore(const SqliteShopStore&) = delete;
  SqliteShopStore& operator=(const SqliteShopStore&) = delete;

  Result Purchase(const std::string& accountId, const std::string& gameId, const std::string& itemType,
                  const std::string& itemName, int64_t price, bool ownedOnce, int64_t now) override;
  Result ExchangeTokari(const std::string& accountId, const std::string& gameId, int64_t coins,
                        int64_t tokari) override;
  Result AddLevelEnd(const std::string& accountId, const std::string& gameId, int64_t coins, int64_t now,
                     const std::string& reportId = "") override;
  Items ItemsOf(const std::string& accountId, const std::string& gameId) override;
  Result PayAdvertBonus(const std::string& accountId, const std::string& gameId, int64_t bonus,
                        int64_t tokari = 0) override;
  int64_t CountPurchases(const std::string& accountId, const std::string& gameId, const std::string& itemType,
                         const std::string& itemName) override;

 private:
  bool AccountExists(const std::string& accountId);
  struct Balance {
    int64_t coins = 0;
    int64_t version = 0;
  };
  Balance Coins(const std::string& accountId, const std::string& gameId);
  // Adds `delta` (which may be negative) to the coin balance, held between 0
  // and what the game can hold, and moves its version on; the new balance.
  Balance AddCoins(const std::string& accountId, const std::string& gameId, int64_t delta);
  // Adds `tokari` to the account's Tokari, held below what the game can hold; the new balance.
  int64_t AddTokari(const std::string& accountId, int64_t tokari);

  std::mutex mutex_;  // guards db_ and statements_: one request at a time on this connection
  sqlite3* db_ = nullptr;
  SqliteStatementCache statements_;
};

}  // namespace server
