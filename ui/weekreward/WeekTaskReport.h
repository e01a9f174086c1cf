#pragma once
#include <set>
#include <string>

namespace Orvane::Common::UI {

// Tells the main backend that the player did one of the week-1 tasks (a key
// of WeekRewardRules::TASK_KEYS). The service counts it only on its day, by
// its own clock, and keeps the first report of a day, so a report can be sent
// again safely. Only for a registered player who is still offered the reward;
// the request runs on the app controller.
//
// A report lost on the way (no answer, or a 5xx) stays pending and goes again
// with the next report and at the next reward status check; a refusal (4xx)
// is dropped, as sending it again would be refused again.
class WeekTaskReport {
 public:
  static constexpr const char* PATH = "/report-onboarding-task";
  static void Send(const std::string& taskKey);
  // Sends the pending reports again (none in flight twice).
  static void Retry();
  // At logout: the pending reports were the old player's.
  static void Forget();
  static const std::set<std::string>& Pending();
  static size_t InFlightCount();

 private:
  static bool Reporting();
};

}  // namespace Orvane::Common::UI
