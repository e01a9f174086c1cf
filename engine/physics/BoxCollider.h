#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;

// A box in the object's space (center and size, scaled and turned with the
// transform) that bodies rest on and push against. Without a Rigidbody on
// its object or above it the box does not move by itself, but code may move
// it (a rising podium lifts what stands on it). A trigger box stops nothing.
class BoxCollider : public Component {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool isTrigger = false;
  float friction = 0.6f;

  // The world-space box around the turned, scaled box.
  Bounds bounds() const;
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
