#include "game/race/Shaker.h"

#include <cmath>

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
    transform()->SetLocalPosition(rest_ + Offset(elapsed, duration, magnitude));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  transform()->SetLocalPosition(rest_);
  shaking_ = false;
}

engine::Vector3 Shaker::Offset(float elapsed, float duration, float magnitude) {
  if (duration <= 0 || elapsed >= duration || elapsed < 0) return {0, 0, 0};
  // A knock rather than a jitter: a few smooth swings sideways that die
  // away, and one small rise and fall. A new random place every frame made
  // the whole picture jump sixty times a second (a strobe for some
  // children), and a drop below the resting place took the camera through
  // the ground.
  constexpr float kPi = 3.14159265f;
  const float u = elapsed / duration;
  const float fade = 1 - u;
  const float sideways = std::sin(2 * kPi * kSwingsPerSecond * elapsed) * magnitude * fade;
  const float up = std::sin(kPi * u) * magnitude * kRise;
  return {sideways, up, 0};
}
