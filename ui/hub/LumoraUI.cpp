/*
 * Moves the player between the tile grid, the detail pages and the way out to a store. A tile
 * press arrives in ShowDetailPage, which remembers the game in selectedGame and rebuilds the
 * screenshot strip; OpenApp then uses that remembered game. Back presses, from the key or the
 * buttons, meet in HandleBack. OpenApp and OpenHubAppLink both end in the static Open.
 */
#include "ui/hub/LumoraUI.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/content/VerificationQuestionUI.h"
#include "ui/account/GrownUpCheck.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/PopupUI.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

// Each showing starts at the tile grid: a page or a verification question left open from last time
// is put away.
void LumoraUI::OnEnable() {
  if (gameDetailPage) gameDetailPage->SetActive(false);
  if (hubGameDetailPage) hubGameDetailPage->SetActive(false);
  if (auto* gate = world().FindObjectOfType<VerificationQuestionUI>(true)) gate->gameObject()->SetActive(false);
}

void LumoraUI::Update() {
  if (!iOSBackHandler::BackPressed()) return;
  auto* hc = HCUIManager::Instance;
  // While a popup is up the press is not the hub's; otherwise the screen behind the popup would
  // react too.
  if (hc && hc->popupUI && hc->popupUI->isShown()) return;
  HandleBack();
}

bool LumoraUI::DetailShown() const {
  return (gameDetailPage && gameDetailPage->activeSelf()) || (hubGameDetailPage && hubGameDetailPage->activeSelf());
}

void LumoraUI::ShowDetailPage(const OVGame& data) {
  // The hub app's page has fixed contents, so only selectedGame is set and the screenshots are
  // left alone.
  if (data.gameName == OVGame::HUB_APP_NAME) {
    if (hubGameDetailPage) hubGameDetailPage->SetActive(true);
    selectedGame = data;
    return;
  }
  // The strip is reused between games, so the last game's shots must go first; clearing the list
  // keeps destroyed objects out of it.
  for (auto* shot : addedScreenshots) {
    if (shot) world().Destroy(shot);
  }
  addedScreenshots.clear();
  if (gameDetailPage) gameDetailPage->SetActive(true);
  selectedGame = data;
  if (gameIcon) gameIcon->sprite = data.icon;
  if (titleText) titleText->text = data.gameName;
  if (buttonText) buttonText->text = "Take me to the\n" + data.gameName;
  if (gameDetail) gameDetail->text = data.description;
  if (!screenshotsParent) return;
  const bool portrait = data.orientation == OVGame::Orientation::Portrait;
  // A fixed height (portrait) or width (landscape); the other side keeps
  // the picture's proportions, 9:16 for the hub's own pictures. A landscape
  // shot is LANDSCAPE_WIDTH wide: one fits the page with a margin and the
  // next peeks in at the edge, so a child sees there is more to swipe to.
  const engine::Vector2 size = portrait ? engine::Vector2{PORTRAIT_HEIGHT * 9 / 16, PORTRAIT_HEIGHT}
                                        : engine::Vector2{LANDSCAPE_WIDTH, LANDSCAPE_WIDTH * 9 / 16};
  const float n = static_cast<float>(data.screenshots.size());
  // The strip holds the shots with a gap around each; narrower than the
  // band it is centred, wider it scrolls and starts at its left end.
  auto* strip = engine::RectTransform::Ensure(screenshotsParent->gameObject());
  const float band = scrollRect && scrollRect->viewport ? scrollRect->viewport->sizeDelta().x : 1080.0f;
  // Two landscape shots give 2 * 940 + 3 * 40 = 2000, wider than 1080, so the strip starts at 0.
  // One portrait shot is 675 wide and gives 755, so the strip starts at (1080 - 755) / 2 = 162.5.
  const float stripWidth = n * size.x + (n + 1) * SHOT_GAP;
  strip->SetSizeDelta({stripWidth, strip->sizeDelta().y});
  strip->SetAnchoredPosition({std::max(0.0f, (band - stripWidth) / 2), 0});
  // The shots' centres spread evenly around the strip's middle: two landscape shots sit at -490
  // and 490, which leaves the 40 gap at both ends.
  float x = -(n - 1) * (size.x + SHOT_GAP) / 2;
  for (const auto& sprite : data.screenshots) {
    auto* go = world().CreateGameObject("Screenshot", screenshotsParent);
    auto* rect = engine::RectTransform::Ensure(go);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition({x, 0});
    go->AddComponent<engine::Image>()->sprite = sprite;
    addedScreenshots.push_back(go);
    x += size.x + SHOT_GAP;
  }
}

void LumoraUI::CloseDetailPage() {
  if (gameDetailPage) gameDetailPage->SetActive(false);
  if (hubGameDetailPage) hubGameDetailPage->SetActive(false);
}

void LumoraUI::Back() { gameObject()->SetActive(false); }

void LumoraUI::HandleBack() {
  auto* gate = world().FindObjectOfType<VerificationQuestionUI>(true);
  // An open question closes first, and the page beneath it stays for the next press.
  if (gate && gate->gameObject()->activeInHierarchy()) {
    gate->gameObject()->SetActive(false);
    return;
  }
  if (DetailShown()) {
    CloseDetailPage();
    return;
  }
  Back();
}

void LumoraUI::OpenApp() { Open(selectedGame, /*logAddress=*/true); }

void LumoraUI::OpenHubAppLink() {
  for (const auto& game : gamesList) {
    if (game.gameName == OVGame::HUB_APP_NAME) Open(game, /*logAddress=*/false);
  }
}

void LumoraUI::Open(const OVGame& game, bool logAddress) {
  const bool iPhone = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
  // Worked out before the check and copied into the callback, which then doesn't need `game` to
  // live on. An empty address ends here, before anyone is asked.
  const std::string address = game.Address(iPhone);
  if (address.empty()) return;
  GrownUpCheck::Ask([address, logAddress] {
    if (logAddress) engine::Log::Info("Opening " + address);
    engine::platform::UrlOpener::OpenURL(address);
  });
}

}  // namespace Orvane::Common::UI
