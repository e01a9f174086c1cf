// The app controller's end of a competition game, kept with the competitions.
#include "common/analytics/EventsManager.h"
#include "ui/competition/GameEndPopup.h"
#include "ui/competition/GroupStanding.h"
#include "ui/shell/HCUIManager.h"
#include "ui/weekreward/WeekTasks.h"

namespace Orvane::Common::UI {

void HCUIManager::OnCompetitionGameEnd(int score) {
  GameEndPopup* popup = GroupStanding::myGroupID.empty() ? individualGameEndPopup : groupGameEndPopup;
  if (popup) popup->OnGameEnd(score);
  Analytics::EventsManager::OnEvent("competition-level-complete", std::string("score"), std::to_string(score));
  WeekTasks::CompetitionRaced();
}

}  // namespace Orvane::Common::UI
