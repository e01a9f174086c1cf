/*
 * Blends two positions and writes the result to a setter or, without one, to the target transform.
 */
#include "engine/animation/PositionTween.h"

namespace engine {

PositionTween::PositionTween(Transform* t, const Vector3& f, const Vector3& e, float d) : target(t), from(f), to(e) {
  duration = d;
}

Vector3 PositionTween::currentValue() const {
  // The getter outranks the target. With neither, `from` is returned, so SetStartToCurrentValue
  // leaves the start as it was.
  if (getter) return getter();
  if (Transform* t = target.get()) return worldSpace ? t->position() : t->localPosition();
  return from;
}

void PositionTween::Apply(float factor) {
  Vector3 v = from * (1 - factor) + to * factor;
  // A setter replaces the transform write entirely, even when a target is set.
  if (setter) {
    setter(v);
    return;
  }
  Transform* t = target.get();
  if (!t) return;
  if (worldSpace) t->SetPosition(v);
  else t->SetLocalPosition(v);
}

}  // namespace engine
