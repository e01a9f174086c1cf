#pragma once
#include "engine/core/MonoBehaviour.h"

class GameManager;

// A bear's podium block: laid at height -1.6 with the last letter, it rises
// at the end of the tournament to a height by standing.
class Podium : public engine::MonoBehaviour {
 public:
  GameManager* gameManager = nullptr;
  float speed = 0.5f;  // units per second
  int position = 0;    // the standing shown, 1 = winner
  bool podiumReady = false;

  engine::Routine GetPodiumReady(int pos);
  void Update() override;

  // The height at which a podium of this standing stops.
  static float TargetHeight(int position) { return (4 - position) * 0.4f - 1.6f; }
};
