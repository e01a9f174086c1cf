#pragma once
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/WallClock.h"

namespace engine {
class Text;
}

namespace Orvane::Common::UI {

// The countdown to the competition's end, "2D 5H 3M 9S". Worked out as end
// minus now every frame, so time spent in the background is not lost.
class RemainingTimerText : public engine::MonoBehaviour {
 public:
  engine::Text* timeText = nullptr;
  std::string prefix;
  std::string postfix;

  // An unreadable time leaves the countdown at zero.
  void SetEndDate(const std::string& timeString, const std::string& preText, const std::string& postText);
  void Update() override;
  // The text for `remaining` (zero or less: "0D 0H 0M 0S").
  static std::string Format(engine::WallClock::TimePoint::duration remaining);

 private:
  std::optional<engine::WallClock::TimePoint> end_;
};

}  // namespace Orvane::Common::UI
