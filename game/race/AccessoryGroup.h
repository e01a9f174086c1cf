#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// One group of accessories worn on a bear's body (hats, glasses): the shop's
// type name and the objects, each named as its accessory.
struct AccessoryGroup {
  std::string type;
  std::vector<engine::Ref<engine::GameObject>> items;
};
