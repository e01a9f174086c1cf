#pragma once
#include <functional>

#include "ui/economy/EconomyRecords.h"
#include "ui/economy/EconomyRequester.h"

namespace Orvane::Common::UI {

// Asks the economy service what a finished level is worth and what the new
// balance is ("economy-calculate-coins"). Every path ends in exactly one call
// of the callback: a failure (no network, no sign-in, a refusal, no answer)
// brings the all-zero Coin, so a waiting screen is always cleared.
class VerifyCoins : public EconomyRequester {
 public:
  static constexpr const char* COINS_API_ID = "economy-calculate-coins";

  void CalculateCoins(int levelNo, int noOfBears, bool isBoss, std::function<void(const Coin&)> callback);
};

}  // namespace Orvane::Common::UI
