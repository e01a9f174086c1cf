#pragma once
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// The advert screen's needle: it swings over the gauge while enabled; Stop
// halts it and tells which range (of `ranges`, bounds included) it stopped
// in, 0 when none.
class GuageNeedle : public engine::MonoBehaviour {
 public:
  // (minimum, maximum) angles in degrees about the screen axis.
  std::vector<std::pair<float, float>> ranges;
  float swingDegrees = 80;  // to each side of upright
  float swingsPerSecond = 0.6f;

  void OnEnable() override;
  void Update() override;
  int Stop();
  // The needle's angle now (degrees; positive to the left).
  float angle() const { return angle_; }
  // Puts the needle at an angle (tests, and the swing itself).
  void SetAngle(float degrees);
  int RangeIndex() const { return RangeOf(angle_, ranges); }
  static int RangeOf(float degrees, const std::vector<std::pair<float, float>>& ranges);

 private:
  bool stopped_ = false;
  double swingTime_ = 0;
  float angle_ = 0;
};

}  // namespace Orvane::Common::UI
