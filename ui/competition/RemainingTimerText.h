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
  // Counts down to `end` (and runs again after a Stop).
  void SetEndTime(engine::WallClock::TimePoint end, const std::string& preText, const std::string& postText);
  // Stops counting and leaves `lastText` shown, such as "REDEEMED".
  void Stop(const std::string& lastText);
  bool running() const { return !stopped_; }
  std::optional<engine::WallClock::TimePoint> endTime() const { return end_; }
  void Update() override;
  // The text for `remaining` (zero or less: "0D 0H 0M 0S").
  static std::string Format(engine::WallClock::TimePoint::duration remaining);

 private:
  std::optional<engine::WallClock::TimePoint> end_;
  bool stopped_ = false;
};

}  // namespace Orvane::Common::UI
