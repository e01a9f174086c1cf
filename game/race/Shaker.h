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

 private:
  engine::Routine ShakeRoutine(float duration, float magnitude);
  engine::Coroutine running_;
  engine::Vector3 rest_{0, 0, 0};
  bool shaking_ = false;
};
