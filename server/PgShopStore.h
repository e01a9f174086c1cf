#pragma once
#include "server/PgPool.h"
#include "server/ShopStore.h"

namespace server {

// The shop's tables on PostgreSQL (made by PgStore's migrations, so open this
// after the PgStore). Every operation is one transaction that first locks the
// player's account row (FOR NO KEY UPDATE: it orders the shop's operations of
// one player in every process, and lets other tables' foreign keys through)
// and then the balance it reads, so a purchase is paid once and a charge is
// never lost.
class PgShopStore : public ShopStore {
 public:
  explicit PgShopStore(const PgSettings& settings);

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
  PgPool pool_;
};

}  // namespace server
