/*
 * Builds the daily leaderboard's objects in code and hands them to a Leaderboard component through
 * its fields. The component sits on the root canvas object, while the panel and the claim popup
 * are children that start inactive, so hiding either leaves the component's own object active.
 * Rows are not built here: a recipe for one is stored as a prefab, and LeaderboardShow on the rows
 * container decides which rows are visible. The button callbacks keep raw pointers to these two
 * components, so both must live as long as the buttons.
 */
#include "game/race/LeaderboardScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/race/Leaderboard.h"
#include "game/race/LeaderboardShow.h"
#include "game/race/LeaderboardTag.h"
#include "ui/shell/UiKit.h"

using engine::Color;
using engine::GameObject;

namespace {
// Twenty rows of 62 with 19 gaps of 4 take 20 * 62 + 19 * 4 = 1316 of the container's 1320 units,
// so a higher count needs a taller container or lower rows.
constexpr int kShownRows = 20;
}  // namespace

Leaderboard* BuildLeaderboard(engine::World& w, engine::Transform* canvas) {
  // Its own canvas, above the app controller's menu screens.
  auto* root = uikit::MakeCanvas(w, "Tournament Leaderboard", 30)->gameObject();
  auto* board = root->AddComponent<Leaderboard>();

  auto* panel =
      uikit::Panel(w, "Leaderboard Panel", root->transform(), Color{0.1f, 0.12f, 0.3f, 0.95f}, true)->gameObject();
  uikit::Label(w, "Leaderboard Title", panel->transform(), "Daily Leaderboard", {0, 820}, {900, 110}, 64);
  board->leaderboardText = uikit::Label(w, "Leaderboard Timer", panel->transform(), "", {0, 720}, {900, 80}, 48);
  // Room for kShownRows rows of 62 and their spacing of 4.
  auto* container = uikit::Node(w, "Leaderboard Rows", panel->transform(), {0, -20}, {960, 1320});
  auto* layout = container->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 4;
  // Rows stack from the top at their own height: as the rows come up one by
  // one, those already shown keep their places instead of spreading over the
  // whole list and moving down with every new row.
  layout->childForceExpandHeight = false;
  board->leaderboardContainer = container->transform();
  board->leaderboardShow = container->AddComponent<LeaderboardShow>();
  board->leaderboardTag =
      engine::Prefab{"Leaderboard Tag", [](GameObject& row) {
                       // The recipe can run long after this function has returned, so it looks up
                       // the world at that moment rather than holding on to w.
                       auto& world = *engine::World::current();
                       engine::RectTransform::Ensure(&row)->SetSizeDelta({960, 62});
                       auto* tag = row.AddComponent<LeaderboardTag>();
                       auto* t = row.transform();
                       tag->placeText = uikit::Label(world, "Place", t, "", {-380, 0}, {160, 60}, 40);
                       tag->usernameText = uikit::Label(world, "Username", t, "", {0, 0}, {560, 60}, 40);
                       tag->scoreText = uikit::Label(world, "Score", t, "", {380, 0}, {160, 60}, 40);
                     }};
  auto* close = uikit::MakeButton(w, "Leaderboard Close", panel->transform(), "Close", {0, -850}, {360, 120},
                                  [board] { board->ToggleLeaderboard(); });
  engine::KeyShortcut::Add(close->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space, engine::KeyCode::Escape});
  // A board longer than the panel scrolls; it opens on the player's row.
  LeaderboardShow* show = board->leaderboardShow;
  show->visible = kShownRows;
  // A step of 18 keeps two rows of the old window in view: on a board of 40 rows, Down leads from
  // rows 0 to 19 to rows 18 to 37. ScrollBy clamps at both ends.
  auto* up = uikit::MakeButton(w, "Leaderboard Up", panel->transform(), "Up", {-350, -850}, {240, 120},
                               [show] { show->ScrollBy(-(kShownRows - 2)); });
  engine::KeyShortcut::Add(up->gameObject(), {engine::KeyCode::UpArrow});
  auto* down = uikit::MakeButton(w, "Leaderboard Down", panel->transform(), "Down", {350, -850}, {240, 120},
                                 [show] { show->ScrollBy(kShownRows - 2); });
  engine::KeyShortcut::Add(down->gameObject(), {engine::KeyCode::DownArrow});
  // Both start hidden, and LeaderboardShow::ShowWindow turns each on only while rows lie beyond
  // its end, so a board of 20 rows or fewer needs neither.
  up->gameObject()->SetActive(false);
  down->gameObject()->SetActive(false);
  show->upButton = up->gameObject();
  show->downButton = down->gameObject();
  panel->SetActive(false);
  board->leaderboard = panel;

  // Parented to the root and not to the panel, so the popup can be active while the panel is
  // hidden.
  auto* claim = uikit::Node(w, "Leaderboard Claim Popup", root->transform(), {0, 0}, {800, 700});
  claim->AddComponent<engine::Image>();
  uikit::Label(w, "Claim Title", claim->transform(), "You won today's leaderboard!", {0, 250}, {760, 100}, 48);
  auto* icons = uikit::Node(w, "Claim Icons", claim->transform(), {0, 0}, {300, 300});
  board->claimIconGoldSkin =
      uikit::Picture(w, "Gold Skin Icon", icons->transform(), {0, 0}, {300, 300}, "reward_gold_skin")->gameObject();
  auto* claimButton = uikit::MakeButton(w, "Leaderboard Claim", claim->transform(), "Claim", {0, -250}, {300, 120},
                                        [board] { board->ToggleClaimPopup(); });
  engine::KeyShortcut::Add(claimButton->gameObject(), {engine::KeyCode::Return, engine::KeyCode::Space});
  claim->SetActive(false);
  board->claimPopup = claim;

  // This button goes on the caller's canvas, so it does not vanish with the panel; it shares its
  // toggle with Close.
  uikit::MakeButton(w, "Leaderboard", canvas, "Leaderboard", {-380, 560}, {260, 100},
                    [board] { board->ToggleLeaderboard(); });
  return board;
}
