/*
 * Writes the round counter whenever the object is enabled: the zero-based round plus one, over 1
 * or 4.
 */
#include "game/race/MatchUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/content/APIManager.h"
#include "game/race/PlayerManager.h"
#include "game/race/TournamentManager.h"

void MatchUI::OnEnable() {
  int round = TournamentManager::Instance ? TournamentManager::Instance->roundNumber : 0;
  engine::Debug::Log(std::to_string(round));
  bool warmupDone = PlayerManager::Instance && PlayerManager::Instance->hasCompletedTutorial;
  bool debugList = APIManager::Instance && APIManager::Instance->isDebugListSelected;
  // An unset DAILYWARMUP counts as 1, and a missing manager does not rule the warm-up out, so with
  // neither present the text is 1/1.
  bool warmupDue = !warmupDone && !debugList && engine::PlayerPrefs::GetInt("DAILYWARMUP", 1) == 1;
  if (!text) text = GetComponent<engine::Text>();
  if (text) text->text = std::to_string(round + 1) + "/" + (warmupDue ? "1" : "4");
}
