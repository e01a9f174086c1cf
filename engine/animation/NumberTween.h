#pragma once
#include <functional>

#include "engine/animation/Tween.h"

namespace engine {

// Counts a number from `from` to `to` and hands every value to onValue (the
// count-ups write it into a text). With wholeNumbers the values are rounded
// to integers. The last value of a play forwards is exactly `to`, and of a
// play backwards exactly `from`.
class NumberTween : public Tween {
 public:
  NumberTween() = default;
  NumberTween(double from, double to, float duration, std::function<void(double)> onValue);

  double from = 0;
  double to = 0;
  bool wholeNumbers = true;
  std::function<void(double)> onValue;

  double value() const { return value_; }

 protected:
  void Apply(float factor) override;

 private:
  double value_ = 0;
};

}  // namespace engine
