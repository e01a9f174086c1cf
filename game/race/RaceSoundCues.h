#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class AudioSource;
}
class GameManager;

// The race's own sounds beside the racers': a coin when the coins shown at
// the end of a race grow, cheers once the podiums go up. It only listens to
// what the race shows, so the race plays the same with or without it.
class RaceSoundCues : public engine::MonoBehaviour {
 public:
  GameManager* gameManager = nullptr;
  engine::AudioSource* source = nullptr;
  std::shared_ptr<engine::AudioClip> coin = engine::AudioClip::Create("coin", 0.5f);
  std::shared_ptr<engine::AudioClip> cheers = engine::AudioClip::Create("cheers", 2.5f);

  void Start() override;
  void Update() override;

 private:
  long long ShownCoins() const;
  void Play(const std::shared_ptr<engine::AudioClip>& clip);

  long long shownCoins_ = 0;
  bool cheered_ = false;
};
