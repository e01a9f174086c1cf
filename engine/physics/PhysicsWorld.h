#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class BoxCollider;
class Rigidbody;
class World;

// The physics of a world, run at each fixed step after FixedUpdate: simple
// box contacts that are enough for bears dropping onto podiums and the
// legacy race's push.
//
// Each dynamic body, in turn: gravity and forces change its velocity; it
// moves axis by axis (up/down first), stopping at the first box in its way,
// which ends its speed along that axis (between two dynamic bodies the speed
// is shared by momentum); then any box still overlapping it (one that moved
// into it, such as a rising kinematic podium) pushes it out along the
// shallowest axis. A body standing on something is slowed by friction.
// Contacts are exact, so a resting body keeps the same height every step.
class PhysicsWorld {
 public:
  static Vector3 gravity;  // (0, -9.81, 0); reset with every world

  // Hooks the step into the world's fixed steps; once per world. Rigidbody
  // does this itself when it wakes.
  static void Install(World& world);
  static void Step(float dt);

  static void Register(Rigidbody* body);
  static void Unregister(Rigidbody* body);
  static void Register(BoxCollider* collider);
  static void Unregister(BoxCollider* collider);
  static const std::vector<Rigidbody*>& bodies();
  static const std::vector<BoxCollider*>& colliders();
};

}  // namespace engine
