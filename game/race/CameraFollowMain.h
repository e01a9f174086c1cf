#pragma once
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

class GameManager;

// The race camera: follows the player's bear along the track.
class CameraFollowMain : public engine::MonoBehaviour {
 public:
  engine::Transform* target = nullptr;
  float offset = 3.0f;
  float speed = 2.0f;
  engine::Vector3 destination{0, 0, 0};
  GameManager* gameManager = nullptr;

  void Start() override;
  void LateUpdate() override;
};
