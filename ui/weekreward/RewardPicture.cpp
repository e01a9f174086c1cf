/*
 * Takes the picture's address from a status answer, completes it with the backend's base when it
 * is only a path, and hands it to the shared loader unless the image already shows it.
 */
#include "ui/weekreward/RewardPicture.h"

#include "common/api/WebRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Image.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

void RewardPicture::Load(const engine::json::Json& status, engine::Image* image) {
  if (!image || !status.is_object()) return;
  auto reward = status.find("reward");
  if (reward == status.end() || !reward->is_object()) return;
  auto address = reward->find("imageUrl");
  if (address == reward->end() || !address->is_string() || address->get<std::string>().empty()) return;
  std::string url = address->get<std::string>();
  // A picture named by its path lives on the main backend.
  if (url.front() == '/') {
    // Slashes at the base's end go, since the path brings its own: base "x//" and path "/a.png"
    // give "x/a.png".
    std::string base = engine::Settings::GetString("/backend/baseUrl");
    while (!base.empty() && base.back() == '/') base.pop_back();
    url = base + url;
  }
  // Compared only after the address is completed, because the sprite name is made from the full
  // one.
  if (image->sprite == WebRequest::SpriteNameFor(url)) return;
  WebRequest* web = HCUIManager::Instance ? HCUIManager::Instance->webRequest : nullptr;
  if (!web) {
    engine::Log::Warning("No web request component to load the week-1 reward's picture with");
    return;
  }
  web->LoadImage(url, nullptr, image);
}

}  // namespace Orvane::Common::UI
