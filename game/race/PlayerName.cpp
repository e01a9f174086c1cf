/*
 * Writes the saved username into a text once, at Start, so a name changed later does not show
 * here.
 */
#include "game/race/PlayerName.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/race/PlayerManager.h"

void PlayerName::Start() {
  if (!text) text = GetComponent<engine::Text>();
  if (!text) return;
  std::string name = PlayerManager::Instance ? PlayerManager::Instance->playerData.username : "";
  text->text = name.empty() ? "You" : name;
}
