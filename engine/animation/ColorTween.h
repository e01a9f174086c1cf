#pragma once
#include <functional>

#include "engine/animation/Tween.h"
#include "engine/core/Math.h"

namespace engine {

// Blends a colour reached through a setter from `from` to `to`, all four
// channels.
class ColorTween : public Tween {
 public:
  ColorTween() = default;
  ColorTween(std::function<void(const Color&)> setter, const Color& from, const Color& to, float duration);

  Color from = Color::White();
  Color to = Color::White();
  std::function<void(const Color&)> setter;
  std::function<Color()> getter;

  void SetStartToCurrentValue() {
    if (getter) from = getter();
  }

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
