#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/IAnimationEventReceiver.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
}  // namespace engine
class GameManager;

// The countdown before a race: "3", "2", "1", "GO". Its animator calls
// NumberDisplayed at the end of each number; the race starts as "GO" shows.
class CountdownHandler : public engine::MonoBehaviour, public engine::IAnimationEventReceiver {
 public:
  int currentCountdown = 0;
  std::vector<std::string> countdown;                           // four sprites
  std::vector<std::shared_ptr<engine::AudioClip>> audioClips;  // a sound per image
  engine::Image* countdownImage = nullptr;
  engine::AudioSource* audioData = nullptr;
  GameManager* gameManager = nullptr;

  void NumberDisplayed();
  void ResetCountdown();
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;
};
