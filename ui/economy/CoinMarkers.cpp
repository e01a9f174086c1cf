/*
 * Copies the controller's coin sprite to the image on the same object, leaving it unchanged when
 * there is no controller.
 */
#include "ui/economy/CoinMarkers.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

void CoinSprite::Start() {
  auto* hc = HCUIManager::Instance;
  if (!hc) return;
  if (auto* image = gameObject()->GetComponent<engine::Image>()) image->sprite = hc->coinSprite;
}

}  // namespace Orvane::Common::UI
