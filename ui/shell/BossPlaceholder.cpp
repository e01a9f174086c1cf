#include "ui/shell/BossPlaceholder.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "ui/shell/HCUIManager.h"

void BossPlaceholder::Start() {
  engine::Debug::Log("The boss fight is not in this build yet; back to the menu");
  // Play hid the main menu for the fight; bring it back as leaving a race does.
  if (auto* hc = Orvane::Common::UI::HCUIManager::Instance) hc->ShowMainMenu();
  // Through "Reset", like the end of a tournament, so the menu is built
  // afresh and the warm-up is not offered again.
  world().LoadScene("Reset");
}
