#pragma once
#include "engine/animation/IAnimationEventReceiver.h"
#include "engine/core/MonoBehaviour.h"
#include "game/boss/BossFightManager.h"

// On a skull or a meteor: the events of its flight clip (the meteor's camera
// look, word prompt and zoom; the strike) and the meteor's zoom itself.
class AnimationEvents : public engine::MonoBehaviour, public engine::IAnimationEventReceiver {
 public:
  engine::Transform* childTransform = nullptr;
  BossFightManager* bossFightManager = nullptr;
  typeOfItem itemType = typeOfItem::skull;
  bool lerpCam = false;
  float lerpDuration = 3;
  float timeElapsed = 0;
  float valueToLerp = 90;
  float startFieldOfView = 90;
  float targetFieldOfView = 30;

  void ZoomContents();
  void DisplayTextPrompt();
  void LookAtMeImAmTheCaptainNow();
  void ShowHurt(typeOfItem item);
  engine::Routine Recover();
  void DestroyMe();
  // The meteor's word was typed in time: it goes at once and never strikes.
  void Stopped();

  void Start() override;
  void Update() override;
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

 private:
  engine::Routine DestroyAfter(double seconds);
  bool struck_ = false;
};
