#include "game/race/Shaker.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Shaker::Shake(float duration, float magnitude) {
  // Remember the resting place only when still: a shake that starts while
  // another runs would otherwise take the shaken place as home and the
  // camera would drift a little with every quick pair of wrong keys.
  if (!shaking_) rest_ = transform()->localPosition();
  if (running_) StopCoroutine(running_);
  running_ = StartCoroutine(ShakeRoutine(duration, magnitude));
}

engine::Routine Shaker::ShakeRoutine(float duration, float magnitude) {
  shaking_ = true;
  float elapsed = 0;
  while (elapsed < duration) {
    float x = engine::Random::Range(-1.0f, 1.0f) * magnitude;
    float y = engine::Random::Range(-1.0f, 1.0f) * magnitude;
    transform()->SetLocalPosition({x, y, rest_.z});
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  transform()->SetLocalPosition(rest_);
  shaking_ = false;
}
