#include "ui/weekreward/WeekTaskReport.h"

#include "ui/competition/CompetitionRequest.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

namespace {

std::set<std::string>& PendingKeys() {
  static std::set<std::string> keys;
  return keys;
}
std::set<std::string>& InFlight() {
  static std::set<std::string> keys;
  return keys;
}
// Bumped by Forget, so an answer for the player who logged out changes nothing.
int& Generation() {
  static int generation = 0;
  return generation;
}

}  // namespace

bool WeekTaskReport::Reporting() {
  auto* hc = HCUIManager::Instance;
  if (!hc || !hc->isLogIn()) return false;
  // Once the reward is over the menu stops offering it; so do the reports.
  const auto& profile = ProfileAPI::profileJO;
  auto flag = profile.is_object() ? profile.find("show_onboarding_reward") : profile.end();
  return flag != profile.end() && flag->is_boolean() && flag->get<bool>();
}

void WeekTaskReport::Send(const std::string& taskKey) {
  if (!Reporting()) return;
  PendingKeys().insert(taskKey);
  Retry();
}

void WeekTaskReport::Retry() {
  if (PendingKeys().empty() || !Reporting()) return;
  auto* hc = HCUIManager::Instance;
  // A copy: an answer may come back before the loop ends and change the set.
  const std::set<std::string> keys = PendingKeys();
  for (const auto& key : keys) {
    if (!InFlight().insert(key).second) continue;
    const int generation = Generation();
    hc->StartCoroutine(CompetitionRequest::Post(PATH, {{"task", key}}, [key, generation](const CompetitionAnswer& a) {
      if (generation != Generation()) return;
      InFlight().erase(key);
      const bool lost = !a.success && (a.status == 0 || a.status >= 500);
      if (!lost) PendingKeys().erase(key);
    }));
  }
}

void WeekTaskReport::Forget() {
  PendingKeys().clear();
  InFlight().clear();
  ++Generation();
}

const std::set<std::string>& WeekTaskReport::Pending() { return PendingKeys(); }
size_t WeekTaskReport::InFlightCount() { return InFlight().size(); }

}  // namespace Orvane::Common::UI
