#pragma once
#include "engine/core/Json.h"

// The boss fight's progress ("glyphdash-bossdata").
struct BossData {
  float health = 0;
  int numberOfTries = 0;
};
GD_RECORD(BossData, health, numberOfTries)
