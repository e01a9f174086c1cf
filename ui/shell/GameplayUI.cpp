/*
 * Ties the in-race bar to the app controller's progress event for as long as this component is
 * enabled.
 */
#include "ui/shell/GameplayUI.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

void GameplayUI::OnEnable() {
  if (auto* hc = HCUIManager::Instance) {
    hc->OnLevelProgresUpdate.AddListener(this, [this](float v) { OnProgress(v); });
  }
  // Read once here; while the screen is up, later balance changes are written by
  // HCUIManager::UpdateCoins.
  if (coinsText) coinsText->text = std::to_string(Orvane::Common::PersistentStorage::PrefsManager::Coins());
}

void GameplayUI::OnDisable() {
  if (auto* hc = HCUIManager::Instance) hc->OnLevelProgresUpdate.RemoveListener(this);
}

void GameplayUI::OnProgress(float value) {
  if (levelProgressbar) levelProgressbar->SetFillAmount(value);
}

// True shows and false hides, whatever the name suggests. A bar without a parent is switched
// itself.
void GameplayUI::HideProgressBar(bool status) {
  if (!levelProgressbar) return;
  auto* parent = levelProgressbar->transform()->parent();
  engine::GameObject* target = parent ? parent->gameObject() : levelProgressbar->gameObject();
  target->SetActive(status);
}

}  // namespace Orvane::Common::UI
