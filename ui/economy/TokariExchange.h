#pragma once
#include <functional>
#include <string>

#include "ui/economy/EconomyRecords.h"
#include "ui/economy/EconomyRequester.h"

namespace Orvane::Common::UI {

// Exchanges coins for Tokari at one of the configuration's conversion rates
// ("economy-v2-exchange-tokari", registered players only). The callback
// always comes once: the new balances, or four zeros for any failure.
class TokariExchange : public EconomyRequester {
 public:
  static constexpr const char* TOKARI_API_ID = "economy-v2-exchange-tokari";

  void ExchangeTokari(const std::string& packageId, std::function<void(const Tokari&)> callback);
};

}  // namespace Orvane::Common::UI
