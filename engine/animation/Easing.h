#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The easing curves of the tweens: each maps 0 to exactly 0 and 1 to exactly
// 1; the "back" curves overshoot in between.
class Easing {
 public:
  static float Evaluate(Ease ease, float t);
};

}  // namespace engine
