/*
 * Turns the named events of an attack's animation into camera moves, a word prompt and a strike on
 * the player. ZoomContents starts a timed zoom that Update carries on; if it runs out, Update puts
 * the camera and prompt back and strikes through ShowHurt, which an event can also call directly.
 * The fight's shared state lives in BossFightManager, and without one most steps do nothing. The
 * red overlay is cleared by a coroutine on that manager, as this object may be gone by then.
 */
#include "game/boss/AnimationEvents.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/race/Shaker.h"

using engine::Debug;

// A manager set beforehand is kept; otherwise the world is searched. The latest object to start
// becomes the manager's current one.
void AnimationEvents::Start() {
  if (!bossFightManager) bossFightManager = world().FindObjectOfType<BossFightManager>();
  if (bossFightManager) bossFightManager->currentAnimationEvents = this;
}

// Returns false for a name it does not handle, and true otherwise, even if the step had nothing to
// do.
bool AnimationEvents::OnAnimationEvent(const engine::AnimationEvent& e) {
  const std::string& f = e.functionName;
  if (f == "ZoomContents") {
    ZoomContents();
  } else if (f == "DisplayTextPrompt") {
    DisplayTextPrompt();
  } else if (f == "LookAtMeImAmTheCaptainNow") {
    LookAtMeImAmTheCaptainNow();
  } else if (f == "ShowHurt") {
    ShowHurt(e.intParameter == 1 ? typeOfItem::meteor : typeOfItem::skull);
  } else if (f == "DestroyMe") {
    DestroyMe();
  } else {
    return false;
  }
  return true;
}

void AnimationEvents::LookAtMeImAmTheCaptainNow() {
  Debug::Log("camera to look at meteor");
  if (bossFightManager) bossFightManager->LookAt(childTransform ? childTransform : transform());
}

void AnimationEvents::DisplayTextPrompt() {
  BossFightManager* m = bossFightManager;
  // While a prompt is open a second event is ignored, so the word being typed is not replaced.
  if (!m || m->useAttackTextfield) return;
  if (m->wordBoxCamContainer) m->wordBoxCamContainer->SetActive(true);
  m->useAttackTextfield = true;
  m->GetNewWord(true);
}

void AnimationEvents::ZoomContents() {
  lerpCam = true;
  timeElapsed = 0;
}

void AnimationEvents::Update() {
  if (!lerpCam || !bossFightManager) return;
  BossFightManager* m = bossFightManager;
  // From 60 to 30 over 2 seconds, the view is at 45 after 1 second. A frame that overshoots to 2.1
  // is held at 30 by min, then falls through to the strike in the same frame.
  if (timeElapsed < lerpDuration) {
    timeElapsed += engine::Time::deltaTime();
    valueToLerp =
        startFieldOfView + (targetFieldOfView - startFieldOfView) * std::min(timeElapsed / lerpDuration, 1.0f);
    if (m->cameraMonster) m->cameraMonster->fieldOfView = valueToLerp;
    if (timeElapsed < lerpDuration) return;
  }
  // Not typed in time: the meteor strikes.
  lerpCam = false;
  m->ResetLookAt();
  if (m->cameraMonster) m->cameraMonster->fieldOfView = startFieldOfView;
  if (m->wordBoxCamContainer) m->wordBoxCamContainer->SetActive(false);
  m->useAttackTextfield = false;
  StartCoroutine(DestroyAfter(2));
  ShowHurt(typeOfItem::meteor);
}

void AnimationEvents::ShowHurt(typeOfItem item) {
  BossFightManager* m = bossFightManager;
  // One strike for each object, whether the timer or an event comes first.
  if (!m || struck_) return;
  struck_ = true;
  m->attackInProgress = false;
  m->SetHitAudioAndPlay(item);
  if (m->hurt) m->hurt->SetActive(true);
  if (m->isUserDead) {
    Debug::Log("shaker dead called");
    if (m->shakerDead) m->shakerDead->Shake(0.7f, 0.7f);
  } else {
    Debug::Log("shaker called");
    if (m->shaker) m->shaker->Shake(0.7f, 0.7f);
  }
  // On the manager, so the overlay is put away even when this projectile is
  // destroyed within the 0.3 seconds.
  m->StartCoroutine(Recover());
  // A strike that lands after the boss fell takes neither the word nor a heart.
  if (!m->isUserDead && !m->isEnemyDead) m->GetNewWord(false);
  m->Injure(0.5f);
}

engine::Routine AnimationEvents::Recover() {
  // Copied before the wait, because this object may be destroyed meanwhile; after it only m is
  // used, and m is checked again.
  engine::Ref<BossFightManager> m = bossFightManager;
  co_await engine::WaitForSeconds(0.3);
  if (!m) co_return;
  if (m->heartsLeft <= 0 && m->hurt && !m->hurtDup) {
    engine::World& w = m->world();
    // The red overlay stays behind the tap prompt once the player is beaten
    // (one copy: the boss goes on throwing at a beaten player).
    engine::GameObject* dup = w.CreateGameObject("Hurt Copy", m->hurt->transform()->parent());
    if (auto* src = m->hurt->GetComponent<engine::Image>()) {
      auto* image = dup->AddComponent<engine::Image>();
      image->color = src->color;
      image->sprite = src->sprite;
      image->raycastTarget = false;
      auto* from = engine::RectTransform::Ensure(m->hurt);
      auto* to = engine::RectTransform::Ensure(dup);
      to->SetAnchors(from->anchorMin(), from->anchorMax());
      to->SetSizeDelta(from->sizeDelta());
      to->SetAnchoredPosition(from->anchoredPosition());
    }
    m->hurtDup = dup;
    if (m->tapToContinue) m->tapToContinue->transform()->SetAsLastSibling();
  }
  if (m->hurt) m->hurt->SetActive(false);
}

void AnimationEvents::DestroyMe() { world().Destroy(gameObject()); }

// With lerpCam off, an Update that still runs returns early, so a stopped attack does not strike
// when its time would have run out.
void AnimationEvents::Stopped() {
  lerpCam = false;
  world().Destroy(gameObject());
}

engine::Routine AnimationEvents::DestroyAfter(double seconds) {
  co_await engine::WaitForSeconds(seconds);
  world().Destroy(gameObject());
}
