/*
 * Declares a component that steps an image through sprites on a timer, once or in a loop.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Image;
}

// A sequence of sprites played on an image.
class AnimationWithScripting : public engine::MonoBehaviour {
 public:
  engine::Image* image = nullptr;
  std::vector<std::string> sprites;
  bool playOnEnable = false;
  // Seconds to wait between sprites; the routine adds one more frame to each wait.
  float frameDelay = 0.07f;
  bool isLoop = false;
  bool setNativeSize = false;
  engine::Event<> onFinish;

  void OnEnable() override;
  void OnDisable() override;
  void Play();

 private:
  engine::Routine Run();
};
