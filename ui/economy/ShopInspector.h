#pragma once
#include <nlohmann/json.hpp>

namespace Orvane::Common::UI {

// Inspector keys of the economy: /shop/* (shown, tab, balances' texts, every
// skin, accessory and power-up with its status), /waiting/shown,
// /tokari/balance and /tokari/animation.
void RegisterShopInspector();

// What the bear on screen wears now (the race's, else the menu's):
// {"skin", "Hat", "Glasses"}; null when no dressed bear is in the scene.
nlohmann::ordered_json PlayerLook();

}  // namespace Orvane::Common::UI
