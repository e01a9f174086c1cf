#pragma once
#include <functional>

#include "engine/animation/Tween.h"

namespace engine {

// Fades any alpha reached through a setter (an image's colour, a canvas
// group) from `from` to `to`.
class AlphaTween : public Tween {
 public:
  AlphaTween() = default;
  AlphaTween(std::function<void(float)> setter, float from, float to, float duration);

  float from = 1;
  float to = 1;
  std::function<void(float)> setter;
  std::function<float()> getter;

  void SetStartToCurrentValue() {
    if (getter) from = getter();
  }

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
