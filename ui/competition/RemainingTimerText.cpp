/*
 * Redraws a countdown text on each Update from a stored end time. Both setters replace the texts
 * around the number, clear the stopped state and draw at once, while Stop writes a final text that
 * stays until a setter runs again.
 */
#include "ui/competition/RemainingTimerText.h"

#include "engine/ui/Text.h"
#include "ui/competition/Helper.h"

namespace Orvane::Common::UI {

void RemainingTimerText::SetEndDate(const std::string& timeString, const std::string& preText,
                                    const std::string& postText) {
  prefix = preText;
  postfix = postText;
  end_ = Helper::ParseDateTime(timeString);
  stopped_ = false;
  Update();
}

void RemainingTimerText::SetEndTime(engine::WallClock::TimePoint end, const std::string& preText,
                                    const std::string& postText) {
  prefix = preText;
  postfix = postText;
  end_ = end;
  stopped_ = false;
  Update();
}

void RemainingTimerText::Stop(const std::string& lastText) {
  stopped_ = true;
  if (timeText) timeText->text = lastText;
}

std::string RemainingTimerText::Format(engine::WallClock::TimePoint::duration remaining) {
  using namespace std::chrono;
  if (remaining <= remaining.zero()) return "0D 0H 0M 0S";
  const auto total = duration_cast<seconds>(remaining).count();
  // Only the days are unbounded; the other units wrap. 190989 seconds give 2 days, 190989 / 3600 %
  // 24 = 5 hours, 3 minutes and 9 seconds. Part seconds were cut off above, so the last second
  // shows 0S.
  return std::to_string(total / 86400) + "D " + std::to_string(total / 3600 % 24) + "H " +
         std::to_string(total / 60 % 60) + "M " + std::to_string(total % 60) + "S";
}

void RemainingTimerText::Update() {
  if (!timeText || stopped_) return;
  const auto remaining = end_ ? *end_ - engine::WallClock::Now() : engine::WallClock::TimePoint::duration::zero();
  timeText->text = prefix + Format(remaining) + postfix;
}

}  // namespace Orvane::Common::UI
