/*
 * Words the notice for a screen not yet in the game and shows it through the app controller, which
 * needs both itself and its popup present.
 */
#include "ui/shell/ComingSoon.h"

#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

std::string ComingSoonMessage(const std::string& what) {
  return what + " is coming soon. Keep racing and check back later!";
}

bool ShowComingSoon(const std::string& what) {
  auto* hc = HCUIManager::Instance;
  if (!hc || !hc->popupUI) return false;
  hc->ShowMessage("Coming soon", ComingSoonMessage(what), "OK", "");
  return true;
}

}  // namespace Orvane::Common::UI
