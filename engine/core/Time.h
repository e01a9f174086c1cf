#pragma once

namespace engine {

// Time of the current World, from a real or a manual clock (whatever drives
// World::Frame). Inside FixedUpdate, deltaTime is the fixed step.
class Time {
 public:
  static float deltaTime();
  static float time();
  static double timeAsDouble();
  static float fixedDeltaTime();
  static float fixedTime();
  static unsigned long long frameCount();
  static float unscaledDeltaTime() { return deltaTime(); }
  // Seconds since the process started, from the real clock.
  static float realtimeSinceStartup();
};

}  // namespace engine
