#pragma once
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

// The holder of the race camera: shakes it on a wrong key.
class Shaker : public engine::MonoBehaviour {
 public:
  // Shakes for `duration` seconds with the given magnitude, then puts the
  // holder back where it rests. A shake during a shake starts over from the
  // same resting place, so shakes never drift the camera.
  void Shake(float duration, float magnitude);
  bool shaking() const { return shaking_; }

  // The camera's offset from its resting place `elapsed` seconds into a
  // shake: sideways swings fading out and a small lift, never below rest.
  static engine::Vector3 Offset(float elapsed, float duration, float magnitude);
  static constexpr float kSwingsPerSecond = 2.5f;  // under the three flashes a second a screen may show
  static constexpr float kRise = 0.3f;

 private:
  engine::Routine ShakeRoutine(float duration, float magnitude);
  engine::Coroutine running_;
  engine::Vector3 rest_{0, 0, 0};
  bool shaking_ = false;
};
