#pragma once
#include "engine/core/Json.h"
#include "game/race/Colors.h"

// The player's look, carried through the player's save file.
struct Skin {
  int skinIndex = 0;
  int glassesIndex = 0;
  Colors color = Colors::Red;
};
GD_RECORD(Skin, skinIndex, glassesIndex, color)
