#pragma once
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// The items the service keeps for the account (the profile's "items": per
// game, the owned skins and accessories in the order they were bought, and
// the number of each power-up bought), taken into the preferences store.
// Nothing the device already holds is taken away: an item bought here whose
// answer never reached the service stays, and the shop repeats that purchase
// for nothing once the service is back.
class ProfileItems {
 public:
  // With `wearNewest` (right after a login, when the device holds the
  // account's items for the first time) the bear also wears the skin and the
  // accessory of each type that was bought last.
  static void Apply(const engine::json::Json& profileData, const std::string& gameName, bool wearNewest);
};

}  // namespace Orvane::Common::UI
