/*
 * Fills one reward entry from its JSON. SetData writes the name to the label at once and hands the
 * picture's URL and the icon to a WebRequest, taken from the app controller or else searched for
 * in the world. OnDestroy clears the icon's sprite.
 */
#include "ui/onboarding/RewardItem.h"

#include <string>

#include "common/api/WebRequest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

namespace {
// A non-object, a missing key or a value that is no string gives an empty string, so a malformed
// reward ends up with a blank name.
std::string Member(const engine::json::Json& jo, const char* key) {
  if (!jo.is_object()) return {};
  auto it = jo.find(key);
  return it != jo.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

void RewardItem::SetData(const engine::json::Json& jo) {
  if (auto* text = rewardNameText.get()) text->text = Member(jo, "rewardName");
  std::string url = Member(jo, "imageUrl");
  if (url.empty()) return;
  // A picture named by its path lives on the main backend.
  if (url.front() == '/') {
    // Trailing slashes go first, so exactly one stays at the join: base "host//" and path
    // "/img/a.png" give "host/img/a.png".
    std::string base = engine::Settings::GetString("/backend/baseUrl");
    while (!base.empty() && base.back() == '/') base.pop_back();
    url = base + url;
  }
  WebRequest* web = HCUIManager::Instance ? HCUIManager::Instance->webRequest : nullptr;
  if (!web || !web->isActiveAndEnabled()) web = world().FindObjectOfType<WebRequest>();
  if (!web) {
    engine::Log::Warning("No web request component to load a reward picture with");
    return;
  }
  web->LoadImage(url, nullptr, iconImage.get());
}

void RewardItem::OnDestroy() {
  if (auto* icon = iconImage.get()) icon->sprite.clear();
}

}  // namespace Orvane::Common::UI
