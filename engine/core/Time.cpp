/*
 * Answers game-time queries from the current World and falls back to zero, or 0.02 for the fixed
 * step, when there is none. Only the realtime query bypasses the World and reads the steady clock.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/World.h"

namespace engine {

namespace {
const auto kStart = std::chrono::steady_clock::now();
}

float Time::deltaTime() {
  World* w = World::current();
  if (!w) return 0;
  // FixedUpdate code gets the step length here, so rate-based movement needs no separate call.
  return static_cast<float>(w->inFixedStep() ? w->fixedDeltaTime() : w->deltaTime());
}
float Time::time() { return World::current() ? static_cast<float>(World::current()->time()) : 0.0f; }
double Time::timeAsDouble() { return World::current() ? World::current()->time() : 0.0; }
float Time::fixedDeltaTime() { return World::current() ? static_cast<float>(World::current()->fixedDeltaTime()) : 0.02f; }
float Time::fixedTime() { return World::current() ? static_cast<float>(World::current()->fixedTime()) : 0.0f; }
unsigned long long Time::frameCount() { return World::current() ? World::current()->frameCount() : 0; }
float Time::realtimeSinceStartup() {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - kStart).count();
}

}  // namespace engine
