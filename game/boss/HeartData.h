#pragma once
#include "engine/core/GameObject.h"

enum class heartSizes { full = 0, half = 1, empty = 2 };

// One heart shown in the heart container.
struct HeartData {
  engine::Ref<engine::GameObject> heartGo;
  heartSizes currentHeart = heartSizes::full;
};
