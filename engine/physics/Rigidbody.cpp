/*
 * Takes requests from game code and holds them for the physics step, which sees the body only
 * between OnEnable and OnDisable. Impulses change velocity at once, while forces gather in
 * pendingAcceleration_.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // A mass of zero or less counts as 1, keeping the divisions finite; a Force of 10 on mass 2 adds
  // 5.
  const float m = mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force: pendingAcceleration_ += force / m; break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    case ForceMode::Impulse: velocity += force / m; break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
}

Vector3 Rigidbody::position() const { return transform()->position(); }

void Rigidbody::MovePosition(const Vector3& p) { transform()->SetPosition(p); }

std::vector<BoxCollider*> Rigidbody::colliders() const {
  std::vector<BoxCollider*> out;
  for (BoxCollider* c : gameObject()->GetComponentsInChildren<BoxCollider>()) {
    // The search also finds boxes that belong to a nested body.
    if (c->attachedRigidbody() == this) out.push_back(c);
  }
  return out;
}

void Rigidbody::Awake() { PhysicsWorld::Install(world()); }
void Rigidbody::OnEnable() { PhysicsWorld::Register(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Unregister(this); }

}  // namespace engine
