#pragma once
#include <cstdint>

#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// One Tokari package: its coin price and the Tokari it gives.
struct ConversionRate {
  std::int32_t coins = 0;
  std::int32_t tokari = 0;
};
GD_RECORD(ConversionRate, coins, tokari)

}  // namespace Orvane::Common::UI
