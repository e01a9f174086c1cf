/*
 * Turns the boss's clip events into the fight's actions. The animator hands each event to
 * OnAnimationEvent, which picks a method by name; a throw takes the waiting projectile, leaves an
 * inactive copy for the next throw and launches the original, whose own clip does the rest. The
 * death clip's event starts the manager's win routine.
 */
#include "game/boss/FireElementalAnimation.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/boss/AnimationEvents.h"
#include "game/boss/BossFightManager.h"
#include "game/race/Shaker.h"

bool FireElementalAnimation::OnAnimationEvent(const engine::AnimationEvent& e) {
  const std::string& f = e.functionName;
  auto* given = dynamic_cast<engine::GameObject*>(e.objectReferenceParameter.get());
  if (f == "FindItem") {
    FindItem();
  } else if (f == "ReleaseProjectile") {
    ReleaseProjectile(given ? given : skull.get());
  } else if (f == "MeteorRush") {
    MeteorRush(given ? given : meteor.get());
  } else if (f == "HitFloor") {
    HitFloor();
  } else if (f == "StopAnimation") {
    StopAnimation(e.stringParameter);
  } else {
    // Tells the caller that the event was not taken here.
    return false;
  }
  return true;
}

void FireElementalAnimation::FindItem() {
  if (thrownItem) thrownItem->SetActive(true);
}

engine::GameObject* FireElementalAnimation::LeaveCopy(engine::GameObject* go, const engine::Prefab& from) {
  // Without a template there is no replacement, the waiting slot becomes null and the next throw
  // does nothing.
  if (!from.build) return nullptr;
  engine::Transform* t = go->transform();
  engine::GameObject* copy = world().Instantiate(from, t->position(), t->rotation(), t->parent());
  copy->SetActive(false);
  return copy;
}

void FireElementalAnimation::Launch(engine::GameObject* go) {
  // The manager is set before the object wakes and its clip runs, because the events of that clip
  // need it. Inactive children are searched as well, since the projectile is still switched off.
  if (auto* events = go->GetComponentInChildren<AnimationEvents>(true)) events->bossFightManager = bossFightManager;
  go->SetActive(true);
  if (auto* animator = go->GetComponentInChildren<engine::Animator>(true)) animator->SetEnabled(true);
}

void FireElementalAnimation::ReleaseProjectile(engine::GameObject* go) {
  if (!go) return;
  // Copied before the move below, so the replacement keeps the waiting place and not the hand's.
  engine::GameObject* copy = LeaveCopy(go, skullTemplate);
  if (go == skull.get()) skull = copy;
  if (thrownItem) {
    go->transform()->SetPosition(thrownItem->transform()->position());
    go->transform()->SetRotation(thrownItem->transform()->rotation());
  }
  // Launched before the hand skull is hidden, so a skull stays in view.
  Launch(go);
  if (thrownItem) thrownItem->SetActive(false);
}

void FireElementalAnimation::MeteorRush(engine::GameObject* go) {
  if (bossFightManager) {
    if (audio && bossFightManager->meteorStrikeAudio) audio->PlayOneShot(bossFightManager->meteorStrikeAudio);
    if (bossFightManager->shaker) bossFightManager->shaker->Shake(0.7f, 0.7f);
  }
  engine::Debug::Log("lalala");
  if (!go) return;
  engine::GameObject* copy = LeaveCopy(go, meteorTemplate);
  // The slot changes only when the waiting meteor itself was thrown; one named by the event leaves
  // it untouched.
  if (go == meteor.get()) meteor = copy;
  Launch(go);
}

void FireElementalAnimation::HitFloor() {
  if (!bossFightManager) return;
  if (audio && bossFightManager->meteorStrikeAudio) audio->PlayOneShot(bossFightManager->meteorStrikeAudio);
  if (bossFightManager->shaker) bossFightManager->shaker->Shake(0.3f, 0.3f);
  // The routine runs on the manager, so it does not depend on the boss's object.
  bossFightManager->StartCoroutine(bossFightManager->PlayerWin());
}

void FireElementalAnimation::StopAnimation(const std::string& name) {
  if (bossAnimator) bossAnimator->SetBool(name, false);
}
