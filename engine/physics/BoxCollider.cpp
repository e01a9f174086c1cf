/*
 * Works out a box collider's world bounds, finds its body, and keeps it listed in PhysicsWorld
 * while it is enabled.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Bounds BoxCollider::bounds() const {
  const Matrix4 m = transform()->localToWorldMatrix();
  const Vector3 half = size * 0.5f;
  Bounds b;
  bool first = true;
  // The bits of i choose the sign on each axis, so i = 5 is the corner +x, -y, +z. A turned box
  // needs all eight: a unit cube turned 45 degrees about y is about 1.41 wide.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner = center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                      (i & 4) ? half.z : -half.z);
    Vector3 w = Vector3(m * Vector4(corner, 1.0f));
    if (first) {
      b.min = b.max = w;
      first = false;
    } else {
      b.min = glm::min(b.min, w);
      b.max = glm::max(b.max, w);
    }
  }
  return b;
}

Rigidbody* BoxCollider::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody>(); }

void BoxCollider::OnEnable() { PhysicsWorld::Register(this); }
void BoxCollider::OnDisable() { PhysicsWorld::Unregister(this); }

}  // namespace engine
