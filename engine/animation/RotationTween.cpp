/*
 * Blends Euler angles component by component and writes them to the target's local rotation.
 */
#include "engine/animation/RotationTween.h"

namespace engine {

RotationTween::RotationTween(Transform* t, const Vector3& f, const Vector3& e, float d)
    : target(t), from(f), to(e), current_(f) {
  duration = d;
}

void RotationTween::Apply(float factor) {
  // Stored before the target is looked up, so currentAngles() keeps moving without a target.
  current_ = from * (1 - factor) + to * factor;
  if (Transform* t = target.get()) t->SetLocalEulerAngles(current_);
}

}  // namespace engine
