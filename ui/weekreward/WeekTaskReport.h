#pragma once
#include <string>

namespace Orvane::Common::UI {

// Tells the main backend that the player did one of the week-1 tasks (a key
// of WeekRewardRules::TASK_KEYS). The service counts it only on its day, by
// its own clock, so the game reports whenever the thing happens. Only for a
// registered player; the request runs on the app controller.
class WeekTaskReport {
 public:
  static constexpr const char* PATH = "/report-onboarding-task";
  static void Send(const std::string& taskKey);
};

}  // namespace Orvane::Common::UI
