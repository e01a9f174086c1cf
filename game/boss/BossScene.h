#pragma once
#include <memory>

namespace engine {
class AnimatorController;
class World;
}  // namespace engine

// The boss's animator: idle, the skull throw, the meteor call, hurt and
// death, with the events FireElementalAnimation takes.
std::shared_ptr<const engine::AnimatorController> BossAnimatorController();
// The skull's flight (strikes 1.5 s after its release) and the meteor's fall
// (camera look, word prompt, then the 3-second zoom).
std::shared_ptr<const engine::AnimatorController> SkullFlightController();
std::shared_ptr<const engine::AnimatorController> MeteorFallController();

// Builds the boss scene "Boss": the boss, its projectiles, the cameras, the
// word boxes, the hearts and the result screen.
void BuildBossScene(engine::World& world);

// The inspector keys /boss/* and the boss scene's part of type-sentence.
// Safe to call more than once.
void RegisterBossDebugHooks();
