#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

class GameManager;

// The players-joining popup of a tournament's first race: a tag per bear as
// it joins; once all four are in, the countdown starts.
class LoadPlayers : public engine::MonoBehaviour {
 public:
  int playersNeeded = 4;
  int playersIn = 1;  // the player
  engine::Prefab PlayerTag;
  GameManager* gameManager = nullptr;

  void InstantiateTag(const std::string& username);

 private:
  engine::Routine StartWhenAllIn();
};
