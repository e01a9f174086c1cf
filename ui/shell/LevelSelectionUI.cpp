/*
 * Going back hides this component's own object, even when no controller exists to raise the
 * button-sound event.
 */
#include "ui/shell/LevelSelectionUI.h"

#include "engine/core/GameObject.h"
#include "ui/shell/HCUIManager.h"

void LevelSelectionUI::OnBackButtonPress() {
  gameObject()->SetActive(false);
  if (auto* hc = Orvane::Common::UI::HCUIManager::Instance) hc->OnButtonSoundPlay.Invoke();
}
