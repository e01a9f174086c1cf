#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// The player's side of a tournament.
struct User {
  int points = 0;                        // tournament points so far
  engine::Ref<engine::GameObject> go;    // the player's character in the current race
};
