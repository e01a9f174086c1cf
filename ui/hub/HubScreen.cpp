/*
 * Builds the hub's widgets in code and hands the parts to one LumoraUI, which runs them
 * afterwards. The tiles come first, one per catalogue entry, then the page shared by ordinary
 * games, then the hub app's own page. Buttons call back into that LumoraUI or a tile's GameIcon,
 * and ShowDetailPage later fills the labels and the screenshot strip left empty here.
 */
#include "ui/hub/HubScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/UrlOpener.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/hub/GameIcon.h"
#include "ui/hub/LumoraUI.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

namespace {

engine::Transform* T(engine::GameObject* go) { return go->transform(); }

constexpr engine::Color kBackdrop{0.10f, 0.08f, 0.26f, 1.0f};

// A null hub gives the defaults: not shown, no games, a null detail.
engine::Inspector::Json StateOf(LumoraUI* hub) {
  engine::Inspector::Json j = {{"shown", false}, {"games", engine::Inspector::Json::array()}, {"detail", nullptr}};
  if (!hub) return j;
  // This asks about the hub and its parents, while the pages below answer for their own flag
  // alone, so an open page is still reported when the hub around it is hidden.
  j["shown"] = hub->gameObject()->activeInHierarchy();
  for (const auto& g : hub->gamesList) j["games"].push_back(g.gameName);
  const bool page = hub->gameDetailPage && hub->gameDetailPage->activeSelf();
  const bool hubPage = hub->hubGameDetailPage && hub->hubGameDetailPage->activeSelf();
  if (page || hubPage) {
    auto shots = engine::Inspector::Json::array();
    for (auto* s : hub->addedScreenshots) {
      // A null entry or an object without an image is left out, so the list can be shorter than
      // addedScreenshots.
      if (auto* image = s ? s->GetComponent<engine::Image>() : nullptr) shots.push_back(image->sprite);
    }
    j["detail"] = {{"game", hub->selectedGame.gameName}, {"hubPage", hubPage}, {"screenshots", shots}};
  }
  return j;
}

}  // namespace

engine::GameObject* BuildHubScreen(engine::World& w, engine::Transform* root) {
  auto* go = uikit::Node(w, "Game Hub", root, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  uikit::Panel(w, "Backdrop", T(go), kBackdrop, true);
  auto* hub = go->AddComponent<LumoraUI>();
  // Filled before the loop below, which makes one tile per entry; OpenHubAppLink searches the same
  // list.
  hub->gamesList = OVGame::Catalogue();
  uikit::Label(w, "Title", T(go), "More games", {0, 800}, {1000, 120}, 72);
  auto* grid = uikit::Node(w, "Games", T(go), {0, 150}, {1080, 1200});
  hub->contentParent = T(grid);
  for (size_t i = 0; i < hub->gamesList.size(); ++i) {
    const OVGame& game = hub->gamesList[i];
    const float x = i % 2 == 0 ? -250.0f : 250.0f;
    // Two tiles to a row: the integer division puts entries 2 and 3 in the same row, so entry 3
    // lands at x 250, y 350 - 520 = -170.
    const float y = 350.0f - 520.0f * static_cast<float>(i / 2);
    // No action yet: the press needs the GameIcon, which can only be added once the button exists.
    auto* button = uikit::MakeButton(w, game.gameName, T(grid), "", {x, y}, {440, 480}, nullptr);
    auto* icon = button->gameObject()->AddComponent<GameIcon>();
    icon->lumora = hub;
    icon->iconImage = uikit::Picture(w, "Icon", T(button->gameObject()), {0, 50}, {300, 300});
    // The caption is a child found by its name "Text"; if that name changed, nameText would stay
    // null and the game's name would not be written.
    if (auto* label = button->gameObject()->transform()->Find("Text")) {
      icon->nameText = label->gameObject()->GetComponent<engine::Text>();
      engine::RectTransform::Ensure(label->gameObject())->SetAnchoredPosition({0, -170});
    }
    // Must come after iconImage and nameText are set, since SetData skips whichever is still null.
    icon->SetData(game);
    button->onClick.AddListener([icon] { icon->OnButtonPress(); });
  }
  uikit::MakeButton(w, "Hub Back", T(go), "Back", {0, -820}, {300, 110}, [hub] { hub->HandleBack(); });

  // A game's page.
  auto* page = uikit::Node(w, "Game Detail", T(go), {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(page)->Stretch();
  uikit::Panel(w, "Backdrop", T(page), kBackdrop, true);
  hub->gameIcon = uikit::Picture(w, "Icon", T(page), {-330, 700}, {240, 240});
  hub->titleText = uikit::Label(w, "Name", T(page), "", {120, 740}, {680, 100}, 60);
  hub->gameDetail = uikit::Label(w, "Description", T(page), "", {120, 620}, {680, 160}, 36);
  // The screenshots scroll sideways in a clipped band as wide as the page.
  auto* shots = uikit::Node(w, "Screenshots", T(page), {0, -40}, {1080, 1200});
  shots->AddComponent<engine::Image>()->color = {1, 1, 1, 0};  // catches the drag
  shots->AddComponent<engine::RectMask2D>();
  auto* strip = uikit::Node(w, "Strip", T(shots), {0, 0}, {1080, 1200});
  auto* stripRect = engine::RectTransform::Ensure(strip);
  // Anchor and pivot both sit at the band's left edge, so x is the distance from that edge to the
  // strip's own left end. ShowDetailPage counts on this when it sets 0 for a wide strip and a
  // positive margin for a narrow one.
  stripRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  stripRect->SetPivot({0, 0.5f});
  stripRect->SetAnchoredPosition({0, 0});
  auto* scroll = shots->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  scroll->content = stripRect;
  scroll->viewport = engine::RectTransform::Ensure(shots);
  hub->screenshotsParent = T(strip);
  hub->scrollRect = scroll;
  auto* open = uikit::MakeButton(w, "Open", T(page), "", {170, -790}, {560, 180}, [hub] { hub->OpenApp(); });
  // The button starts without a caption because ShowDetailPage writes one for each game.
  if (auto* label = open->gameObject()->transform()->Find("Text")) {
    hub->buttonText = label->gameObject()->GetComponent<engine::Text>();
  }
  uikit::MakeButton(w, "Detail Back", T(page), "Back", {-330, -790}, {260, 180}, [hub] { hub->HandleBack(); });
  hub->gameDetailPage = page;

  // The hub app's own page.
  auto* hubPage = uikit::Node(w, "Hub App Detail", T(go), {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(hubPage)->Stretch();
  uikit::Panel(w, "Backdrop", T(hubPage), kBackdrop, true);
  uikit::Picture(w, "Icon", T(hubPage), {0, 450}, {360, 360}, "hub_app");
  uikit::Label(w, "Name", T(hubPage), "Orvane Hub", {0, 180}, {900, 100}, 64);
  uikit::Label(w, "Description", T(hubPage), "All our games in one place.", {0, 60}, {900, 100}, 40);
  uikit::MakeButton(w, "Open Hub App", T(hubPage), "Get the hub", {0, -300}, {520, 150},
                    [hub] { hub->OpenHubAppLink(); });
  uikit::MakeButton(w, "Hub App Back", T(hubPage), "Back", {0, -520}, {300, 120}, [hub] { hub->HandleBack(); });
  hub->hubGameDetailPage = hubPage;
  page->SetActive(false);
  hubPage->SetActive(false);
  go->SetActive(false);
  // The entry may be read after the hub is gone, so it holds a Ref, and StateOf accepts the null
  // that comes from it.
  engine::Inspector::Register("hub", [ref = engine::Ref<LumoraUI>(hub)] { return StateOf(ref.get()); });
  // Every outside address of the game (the hub's, the shop's, the settings'):
  // what the system's opener was handed, newest last.
  engine::Inspector::Register("platform", [] {
    return engine::Inspector::Json{{"openedUrls", engine::platform::UrlOpener::Handed()}};
  });
  return go;
}

}  // namespace Orvane::Common::UI
