#pragma once
#include <functional>
#include <string>

#include "ui/economy/EconomyRecords.h"
#include "ui/economy/EconomyRequester.h"

namespace Orvane::Common::UI {

// Asks the economy service to take a shop item's price from the balance
// ("economy-coins-consumption"). The callback always comes once: the answer
// unchanged, or {error: true, the message to show, coins 0}. The offline
// edition has no service: the price is taken on the device (PrefsManager::Buy)
// and answered the same way.
class ConsumeCoins : public EconomyRequester {
 public:
  static constexpr const char* COINS_API_ID = "economy-coins-consumption";
  static constexpr const char* NOT_ENOUGH_COINS = "Not enough coins";

  void DeductCoins(int coins, const std::string& type, const std::string& name,
                   std::function<void(const ConsumeCoinsReturnData&)> callback);

 private:
  static ConsumeCoinsReturnData Refused(const std::string& message);
};

}  // namespace Orvane::Common::UI
