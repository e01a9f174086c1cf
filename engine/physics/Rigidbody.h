#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"

namespace engine {

class BoxCollider;

// A body moved by the physics step (see PhysicsWorld): gravity, velocity and
// forces, stopped by the box colliders it meets. A kinematic body is moved
// only by code (its transform) and pushes dynamic bodies out of its way,
// carrying one that rests on it. Rotation is not simulated.
class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;  // linear damping per second
  bool useGravity = true;
  bool isKinematic = false;
  Vector3 velocity{0, 0, 0};

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  Vector3 position() const;
  void MovePosition(const Vector3& worldPosition);
  // The body stood on something in the last physics step.
  bool isGrounded() const { return grounded_; }
  // The colliders of this body: on its object or below it, not claimed by a
  // nearer body.
  std::vector<BoxCollider*> colliders() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  Vector3 pendingAcceleration_{0, 0, 0};  // Force and Acceleration, for the next step
  bool grounded_ = false;
};

}  // namespace engine
