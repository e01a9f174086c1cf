/*
 * Closes the lost-level screen and returns to the main menu; the back action and the button share
 * one handler, which hides the screen even without a UI manager.
 */
#include "ui/economy/LevelFailUI.h"

#include "engine/core/GameObject.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

void LevelFailUI::Update() {
  if (iOSBackHandler::BackPressed()) OnRetryButtonPress();
}

void LevelFailUI::OnRetryButtonPress() {
  gameObject()->SetActive(false);
  if (auto* hc = HCUIManager::Instance) {
    hc->ShowMainMenu();
    hc->OnRetryButtonPress.Invoke();
    hc->OnButtonSoundPlay.Invoke();
  }
}

}  // namespace Orvane::Common::UI
