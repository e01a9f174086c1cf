#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/AccountService.h"
#include "server/FormBody.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/ShopCatalog.h"
#include "server/ShopStore.h"

namespace server {

// The shop's side of the economy service: a level end's coins, purchases
// charged at the catalogue's price, the exchange of coins for Tokari, and the
// advert bonus after a level end. The player is always the token's. Every
// charge happens in the same transaction as what it pays for, so a purchase
// whose answer was lost can be sent again: an owned item charges nothing and
// answers the balance.
class ShopService {
 public:
  ShopService(AccountService& accounts, ShopStore& store, const ServerConfig& config, ShopCatalog catalog,
              AccountService::Clock clock = AccountService::SystemClock);

  // "economy-calculate-coins": game_id, level_no, no_of_items, is_boss_level,
  // optional report_id -> data {coins, multiplier, added_coins,
  // boss_multiplier}. A level end with a report_id is paid once; a repeat
  // gets the first coins and added_coins.
  Reply CalculateCoins(const FormBody& form, std::string_view authorization);
  // "economy-coins-consumption": game_id, deduct_coins, item_type, item_name
  // -> data {coins}.
  Reply ConsumeCoins(const FormBody& form, std::string_view authorization);
  // "economy-v2-exchange-tokari": game_id, conversion_rate_id -> data {coins,
  // tokari, added_tokari, deducted_coins}. Registered players only.
  Reply ExchangeTokari(const FormBody& form, std::string_view authorization);
  // "/eds/add-user-coins": {"game_id", "user_choice"} -> data {coins}.
  Reply AddUserCoins(const nlohmann::json& body, std::string_view authorization);

  // A whole number written in decimal (an optional "-", then digits only)
  // between min and max, or nullopt.
  static std::optional<int64_t> ReadWhole(const std::string* text, int64_t min, int64_t max);

 private:
  std::variant<const GameConfig*, Reply> GameOf(const std::string* gameId) const;

  AccountService& accounts_;
  ShopStore& store_;
  const ServerConfig& config_;
  ShopCatalog catalog_;
  AccountService::Clock clock_;
};

}  // namespace server
