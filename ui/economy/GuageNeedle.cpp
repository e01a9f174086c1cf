/*
 * Swings a needle along a sine curve and maps its angle to a range number. Update moves it through
 * SetAngle until Stop freezes it, and enabling the component starts again from upright.
 */
#include "ui/economy/GuageNeedle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Orvane::Common::UI {

void GuageNeedle::OnEnable() {
  stopped_ = false;
  swingTime_ = 0;
}

void GuageNeedle::Update() {
  if (stopped_) return;
  swingTime_ += engine::Time::deltaTime();
  // With 80 degrees and 0.6 swings per second, a full swing takes about 1.67 s and the first peak
  // comes after about 0.42 s.
  SetAngle(swingDegrees * static_cast<float>(std::sin(2 * 3.14159265358979 * swingsPerSecond * swingTime_)));
}

void GuageNeedle::SetAngle(float degrees) {
  angle_ = degrees;
  transform()->SetLocalEulerAngles({0, 0, degrees});
}

int GuageNeedle::Stop() {
  stopped_ = true;
  return RangeIndex();
}

int GuageNeedle::RangeOf(float degrees, const std::vector<std::pair<float, float>>& ranges) {
  for (size_t i = 0; i < ranges.size(); ++i) {
    // The first match wins, so an angle on a bound shared by two ranges belongs to the one listed
    // earlier.
    if (degrees >= ranges[i].first && degrees <= ranges[i].second) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace Orvane::Common::UI
