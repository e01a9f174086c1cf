#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ui/economy/ConversionRate.h"

namespace Orvane::Common::UI {

// The game's identity in the economy service and its Tokari packages. Every
// field is absent until a configuration has loaded.
struct CommonConfig {
  std::optional<std::string> game_name;
  std::optional<std::string> game_id;
  // In the configuration's order: a package's index is its conversion-rate id.
  std::optional<std::vector<ConversionRate>> conversion_rates;

  bool empty() const { return !game_name && !game_id && !conversion_rates; }
};

}  // namespace Orvane::Common::UI
