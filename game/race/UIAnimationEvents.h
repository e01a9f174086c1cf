#pragma once
#include "engine/animation/IAnimationEventReceiver.h"
#include "engine/core/MonoBehaviour.h"

class GameManager;

// On the question popup's right/wrong animation: when it has played and
// every bear is home, the next race (or the end of the tournament) follows.
class UIAnimationEvents : public engine::MonoBehaviour, public engine::IAnimationEventReceiver {
 public:
  bool ready = false;
  GameManager* gameManager = nullptr;

  void CorrectWrongDisplayed();
  void Update() override;
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

 private:
  engine::Routine DelayedAdvance(float seconds);
  bool advancing_ = false;
};
