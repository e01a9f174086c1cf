#pragma once
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Transform;
}

// The legacy race's camera rig: turns slowly about the vertical axis while
// the race runs.
class CameraFollow : public engine::MonoBehaviour {
 public:
  float speed = 1;
  float smoothSpeed = 0.125f;
  engine::Transform* target = nullptr;
  engine::Vector3 offset{0, 0, 0};

  void FixedUpdate() override;
  void ResetCamera();
};
