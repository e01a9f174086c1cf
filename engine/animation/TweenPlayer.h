#pragma once
#include <memory>

#include "engine/animation/Tween.h"
#include "engine/core/Component.h"

namespace engine {

// The tween of an object: advances its tween (one tween or a sequence) in
// Update by the frame time while enabled and active. A disabled player holds
// its tween where it is. With playOnEnable the tween plays forwards each
// time the player is enabled.
class TweenPlayer : public Component {
 public:
  TweenPlayer() = default;
  explicit TweenPlayer(std::shared_ptr<Tween> t) : tween(std::move(t)) {}

  std::shared_ptr<Tween> tween;
  bool playOnEnable = false;

  template <class T>
  T* As() const {
    return dynamic_cast<T*>(tween.get());
  }

  void PlayForward();
  void PlayBackward();
  void ResetToBeginning();
  bool isPlaying() const { return tween && tween->isPlaying(); }

  void OnEnable() override;
  void Update() override;
};

}  // namespace engine
