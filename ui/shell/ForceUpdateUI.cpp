/*
 * Keeps the store address handed over when the screen is raised and opens it on the button press;
 * with an empty address the press only logs a warning.
 */
#include "ui/shell/ForceUpdateUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

namespace Orvane::Common::UI {

void ForceUpdateUI::Show(const std::string& storeUrl) {
  appUrl = storeUrl;
  gameObject()->SetActive(true);
}

bool ForceUpdateUI::shown() const { return gameObject()->activeInHierarchy(); }

void ForceUpdateUI::OnUpdateApp() {
  if (appUrl.empty()) {
    engine::Debug::LogWarning("No store address for this platform");
    return;
  }
  engine::platform::UrlOpener::OpenURL(appUrl);
}

}  // namespace Orvane::Common::UI
