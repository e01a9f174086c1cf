#pragma once
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::UI {

// The configuration request: which game asks, as the one form field
// "game_name".
struct ConfigNetworkFormData : Orvane::Common::API::INetworkFormData {
  std::string game_name;

  Orvane::Common::API::Form toForm() const override { return {{"game_name", game_name}}; }
};

}  // namespace Orvane::Common::UI
