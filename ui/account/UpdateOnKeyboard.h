#pragma once
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace Orvane::Common::UI {

// Lifts its panel above the on-screen keyboard, every frame, moving 30 % of
// the remaining distance per frame: with isHeight the panel grows to
// `height` plus the keyboard; otherwise it rises to `height` while a keyboard
// shows and comes back down when it hides.
class UpdateOnKeyboard : public engine::MonoBehaviour {
 public:
  static constexpr float kSmoothing = 0.3f;  // of the remaining distance, per frame

  engine::Ref<engine::RectTransform> rectTransform;
  int height = 1000;
  bool isHeight = false;

  void Update() override;
};

}  // namespace Orvane::Common::UI
