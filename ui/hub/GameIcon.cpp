/*
 * Fills a tile from its own copy of a game's data, then passes that copy on, to the hub's detail
 * page or straight to the game's address.
 */
#include "ui/hub/GameIcon.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/hub/LumoraUI.h"

namespace Orvane::Common::UI {

void GameIcon::SetData(const OVGame& data) {
  gameData = data;
  if (nameText) nameText->text = "Try " + data.gameName;
  if (iconImage) iconImage->sprite = data.icon;
  gameObject()->SetActive(true);
}

void GameIcon::OnButtonPress() {
  if (lumora) lumora->ShowDetailPage(gameData);
}

void GameIcon::OpenApp() { LumoraUI::Open(gameData, /*logAddress=*/true); }

}  // namespace Orvane::Common::UI
