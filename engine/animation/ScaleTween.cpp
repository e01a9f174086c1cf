/*
 * Blends two scales and writes the result to a setter or, without one, to the target's local
 * scale.
 */
#include "engine/animation/ScaleTween.h"

namespace engine {

ScaleTween::ScaleTween(Transform* t, const Vector3& f, const Vector3& e, float d) : target(t), from(f), to(e) {
  duration = d;
}

// Reads the target only, even when a setter is in use; without a target the start stays unchanged.
void ScaleTween::SetStartToCurrentValue() {
  if (Transform* t = target.get()) from = t->localScale();
}

void ScaleTween::SetEndToCurrentValue() {
  if (Transform* t = target.get()) to = t->localScale();
}

void ScaleTween::Apply(float factor) {
  Vector3 v = from * (1 - factor) + to * factor;
  if (setter) {
    setter(v);
    return;
  }
  if (Transform* t = target.get()) t->SetLocalScale(v);
}

}  // namespace engine
