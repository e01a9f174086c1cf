#pragma once
#include "engine/animation/IAnimationEventReceiver.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

class BossFightManager;
namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

// On the boss: the events of its clips (finding and throwing the skull,
// calling the meteor, hitting the floor when beaten).
//
// The clips are shared data and cannot name this scene's objects, so the
// projectile an event throws is the one waiting in the scene (`skull`,
// `meteor`); the copy left in its place is built from the template, and
// waits inactive until the next throw.
class FireElementalAnimation : public engine::MonoBehaviour, public engine::IAnimationEventReceiver {
 public:
  BossFightManager* bossFightManager = nullptr;
  engine::Animator* bossAnimator = nullptr;
  engine::GameObject* thrownItem = nullptr;  // the skull in the boss's hand
  engine::Ref<engine::GameObject> skull;
  engine::Ref<engine::GameObject> meteor;
  engine::Prefab skullTemplate;
  engine::Prefab meteorTemplate;
  engine::AudioSource* audio = nullptr;

  void FindItem();
  void ReleaseProjectile(engine::GameObject* go);
  void MeteorRush(engine::GameObject* go);
  void HitFloor();
  void StopAnimation(const std::string& name);

  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

 private:
  // Leaves a fresh waiting copy where `go` is and returns it.
  engine::GameObject* LeaveCopy(engine::GameObject* go, const engine::Prefab& from);
  void Launch(engine::GameObject* go);
};
