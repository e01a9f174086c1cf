#include "ui/weekreward/WeekTaskReport.h"

#include "ui/competition/CompetitionRequest.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

void WeekTaskReport::Send(const std::string& taskKey) {
  auto* hc = HCUIManager::Instance;
  if (!hc || !hc->isLogIn()) return;
  // Once the reward is over the menu stops offering it; so do the reports.
  const auto& profile = ProfileAPI::profileJO;
  auto flag = profile.is_object() ? profile.find("show_onboarding_reward") : profile.end();
  if (flag == profile.end() || !flag->is_boolean() || !flag->get<bool>()) return;
  hc->StartCoroutine(CompetitionRequest::Post(PATH, {{"task", taskKey}}, nullptr));
}

}  // namespace Orvane::Common::UI
