/*
 * Builds the level-end canvases in code, wires their buttons to the components and hands the
 * results to the app controller. Each screen is built whole and then switched off, to be shown
 * later by the controller or by the level-complete screen. The same unit offers a script command
 * that ends a level through the controller, and two inspector entries that report what the screens
 * show. The builders' pointers are raw, so components and button callbacks rely on the built
 * objects staying in the world.
 */
#include "ui/economy/LevelEndScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/economy/AdvertRelay.h"
#include "ui/economy/GuageNeedle.h"
#include "ui/economy/LevelCompleteEdUI.h"
#include "ui/economy/LevelCompleteUI.h"
#include "ui/economy/LevelFailUI.h"
#include "ui/economy/RewardBoxAnimation.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::World;
using Json = nlohmann::ordered_json;

constexpr int kLevelEndOrder = 40;  // above the shop, below the waiting screen
// Higher than kLevelEndOrder, so the gift is drawn over the advert screen that triggers it.
constexpr int kRewardBoxOrder = 92;
const Color kPanel{1.0f, 0.97f, 0.88f, 1};
const Color kInk{0.2f, 0.16f, 0.3f, 1};

Transform* T(GameObject* go) { return go->transform(); }
// Returns its argument, so a label can be made, coloured and stored in one expression. It needs a
// label that is not null.
engine::Text* Ink(engine::Text* t) {
  t->color = kInk;
  return t;
}
std::string TextOf(const engine::Text* t) { return t ? t->text : std::string(); }
// Asks about the whole hierarchy: an advert screen that is switched on under a closed level screen
// counts as not shown.
bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

// Takes the level-complete component because both ways out of this screen end in its
// OnNextButtonPress. The screen returned is switched off; LevelCompleteEdUI::Show turns it on.
LevelCompleteEdUI* BuildAdvertScreen(World& w, Transform* parent, LevelCompleteUI* complete) {
  auto* go = uikit::Node(w, "Advert Screen", parent, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  uikit::Panel(w, "Background", T(go), kPanel, true);
  auto* ed = go->AddComponent<LevelCompleteEdUI>();
  ed->levelComplete = complete;
  Ink(uikit::Label(w, "Title", T(go), "Bonus coins!", {0, 700}, {900, 120}, 72));
  uikit::Picture(w, "Coin", T(go), {-120, 520}, {90, 90}, "coin");
  ed->coinsText = Ink(uikit::Label(w, "Coins Text", T(go), "0", {40, 520}, {300, 110}, 72));
  // The gauge: three ranges, the widest paying least.
  auto* gauge = uikit::Node(w, "Gauge", T(go), {0, 150}, {700, 360});
  gauge->AddComponent<engine::Image>()->color = {0.95f, 0.85f, 0.55f, 1};
  Ink(uikit::Label(w, "Left", T(gauge), "+10", {-260, 60}, {140, 60}, 44));
  Ink(uikit::Label(w, "Right", T(gauge), "+20", {260, 60}, {140, 60}, 44));
  Ink(uikit::Label(w, "Top", T(gauge), "+50", {0, 150}, {140, 60}, 44));
  // The needle turns about its foot at the gauge's bottom edge: a turned
  // parent carries its child round its pivot.
  auto* pivot = uikit::Node(w, "Needle Pivot", T(gauge), {0, -170}, {10, 10});
  // Pictures are drawn upright, so the needle is a row of beads that the
  // pivot's turn carries round.
  constexpr int kBeads = 9;
  for (int i = 0; i < kBeads; ++i) {
    // Beads shrink from 34 to 18 units while their centres climb from 40 to 280 above the pivot,
    // which gives a tapering needle.
    const float size = 34.0f - 2.0f * static_cast<float>(i);
    uikit::Picture(w, "Needle " + std::to_string(i), T(pivot), {0, 40.0f + 30.0f * static_cast<float>(i)}, {size, size})
        ->color = {0.85f, 0.2f, 0.2f, 1};
  }
  uikit::Picture(w, "Needle Foot", T(gauge), {0, -170}, {60, 60})->color = {0.35f, 0.25f, 0.2f, 1};
  // Sits on the pivot and not on a bead, since SetAngle turns the object that carries the
  // component.
  auto* n = pivot->AddComponent<GuageNeedle>();
  // One range per entry of the server's bonus table ("advert_bonus", 10, 20
  // and 50 by default): the narrow top pays most. The needle leans left for
  // positive angles.
  n->ranges = {{10, 80}, {-80, -10}, {-10, 10}};
  // Must keep the order of the ranges above, because one index serves both. Upright, at angle 0,
  // is index 2 and pays 50. The gauge's labels repeat these figures and have to change with them.
  ed->rewardCoins = {10, 20, 50};
  ed->guageNeedle = n;
  ed->tapToStop =
      Ink(uikit::Label(w, "Tap To Stop", T(go), "Tap to stop the needle!", {0, -130}, {900, 80}, 48))->gameObject();
  // The button has no caption of its own; the label added below carries the figure that
  // LevelCompleteEdUI rewrites as the needle moves.
  auto* stop = uikit::MakeButton(w, "Stop", T(go), "", {0, -330}, {520, 180}, [ed] { ed->OnEdButtonPress(); });
  ed->coinsButton = stop->gameObject();
  ed->buttonCoinsText = uikit::Label(w, "Button Coins", T(stop->gameObject()), "0", {0, 0}, {480, 150}, 72);
  ed->nextButton = uikit::MakeButton(w, "Next", T(go), "Next", {0, -600}, {440, 150}, [complete] {
                     complete->OnNextButtonPress();
                   })->gameObject();
  // LevelCompleteEdUI keeps this button hidden for the first seconds after the screen is enabled.
  ed->nextLevelTextButton = uikit::MakeButton(w, "No Thanks", T(go), "No thanks", {0, -800}, {360, 110}, [ed] {
                              ed->NextLevelButtonPress();
                            })->gameObject();
  go->SetActive(false);
  return ed;
}

// The texts start as placeholders that SetLevelCompleteCoins replaces. Returns the canvas object,
// on which the controller's users look up LevelCompleteUI with GetComponent, so the component must
// stay on that object.
GameObject* BuildLevelComplete(World& w, Transform* root) {
  auto* go = uikit::MakeCanvas(w, "Level Complete", kLevelEndOrder, root)->gameObject();
  auto* ui = go->AddComponent<LevelCompleteUI>();
  uikit::Panel(w, "Background", T(go), kPanel, true);
  Ink(uikit::Label(w, "Title", T(go), "Level complete!", {0, 650}, {1000, 140}, 80));
  ui->coinsCaluclationText = Ink(uikit::Label(w, "Items", T(go), "0", {-200, 300}, {200, 100}, 64));
  ui->multiplierText = Ink(uikit::Label(w, "Multiplier", T(go), "", {0, 300}, {240, 100}, 64));
  ui->bossMultiplierText = Ink(uikit::Label(w, "Boss Multiplier", T(go), "", {220, 300}, {200, 100}, 64));
  uikit::Picture(w, "Coin", T(go), {-120, 80}, {110, 110}, "coin");
  ui->levelCalculatedCoinText = Ink(uikit::Label(w, "Level Coins", T(go), "0", {60, 80}, {300, 130}, 96));
  uikit::MakeButton(w, "Continue", T(go), "Continue", {0, -500}, {480, 160}, [ui] { ui->NextPress(); });
  // A child of this canvas, so closing the level screen also hides the advert screen.
  ui->levelCompleteEd = BuildAdvertScreen(w, T(go), ui);
  go->SetActive(false);
  return go;
}

// Shares the sorting order of the level-complete canvas. Its one button leads to LevelFailUI's
// retry.
GameObject* BuildLevelFail(World& w, Transform* root) {
  auto* go = uikit::MakeCanvas(w, "Level Fail", kLevelEndOrder, root)->gameObject();
  auto* ui = go->AddComponent<LevelFailUI>();
  uikit::Panel(w, "Background", T(go), kPanel, true);
  Ink(uikit::Label(w, "Title", T(go), "So close!", {0, 400}, {1000, 140}, 80));
  Ink(uikit::Label(w, "Message", T(go), "Have another go.", {0, 220}, {1000, 100}, 52));
  uikit::MakeButton(w, "Try Again", T(go), "Try again", {0, -300}, {480, 160}, [ui] { ui->OnRetryButtonPress(); });
  go->SetActive(false);
  return go;
}

RewardBoxAnimation* BuildRewardBox(World& w, Transform* root) {
  auto* go = uikit::MakeCanvas(w, "Reward Box", kRewardBoxOrder, root)->gameObject();
  uikit::Panel(w, "Shade", T(go), Color{0, 0, 0, 0.5f}, true);
  auto* box = uikit::Node(w, "Box", T(go), {0, 100}, {420, 360});
  box->AddComponent<engine::Image>()->color = {0.95f, 0.6f, 0.15f, 1};
  uikit::Label(w, "Gift", T(box), "A gift for you!", {0, 0}, {400, 120}, 52);
  // Added to the canvas object, not to the box, so the shade and the box belong to the object that
  // carries the animation.
  auto* reward = go->AddComponent<RewardBoxAnimation>();
  go->SetActive(false);
  return reward;
}

// Gives null until the controller and its level-complete screen exist. The texts are read from the
// labels, so a script sees what the player sees, while levelCoins is the number kept behind them.
Json LevelCompleteState() {
  auto* hc = HCUIManager::Instance;
  auto* ui = hc && hc->levelCompleteUI ? hc->levelCompleteUI->GetComponent<LevelCompleteUI>() : nullptr;
  if (!ui) return nullptr;
  return {{"shown", Shown(ui->gameObject())},
          {"items", TextOf(ui->coinsCaluclationText)},
          {"multiplierText", TextOf(ui->multiplierText)},
          {"bossMultiplierText", TextOf(ui->bossMultiplierText)},
          {"coinsText", TextOf(ui->levelCalculatedCoinText)},
          {"levelCoins", ui->levelCoins}};
}

// Reaches the advert screen through the level-complete component and gives null if any link is
// missing. A missing needle reads as angle 0.
Json AdvertState() {
  auto* hc = HCUIManager::Instance;
  auto* ui = hc && hc->levelCompleteUI ? hc->levelCompleteUI->GetComponent<LevelCompleteUI>() : nullptr;
  LevelCompleteEdUI* ed = ui ? ui->levelCompleteEd : nullptr;
  if (!ed) return nullptr;
  return {{"shown", Shown(ed->gameObject())},
          {"coinsText", TextOf(ed->coinsText)},
          {"buttonCoinsText", TextOf(ed->buttonCoinsText)},
          {"stopped", ed->isStopped},
          {"guageIndex", ed->guageIndex},
          {"needleAngle", ed->guageNeedle ? ed->guageNeedle->angle() : 0.0f},
          {"skipShown", Shown(ed->nextLevelTextButton)},
          {"nextShown", Shown(ed->nextButton)}};
}

// Malformed input answers with the usage text, and a missing controller answers as a failure. As
// an example, "complete 5 0.5 3 2" ends level 3 with 5 items, multiplier 0.5 and boss multiplier
// 2, which the offline rule turns into 14 coins.
engine::ScriptResult LevelEndCommand(engine::ScriptRunner&, const std::vector<engine::ScriptArg>& a) {
  const char* usage = "usage: level-end complete ITEMS MULTIPLIER LEVEL BOSS_MULTIPLIER | level-end fail";
  auto* hc = HCUIManager::Instance;
  if (a.size() == 1 && a[0].text == "fail") {
    if (!hc) return engine::ScriptResult::Fail("level-end: no app controller");
    hc->LevelFail();
    return engine::ScriptResult::Ok();
  }
  if (a.size() != 5 || a[0].text != "complete") return engine::ScriptResult::Invalid(usage);
  try {
    // The numbers are read before the controller is checked, so a bad number is reported as wrong
    // usage even when no controller exists. Text without a number, or a number out of range,
    // throws and ends in the handler below.
    const int items = std::stoi(a[1].text);
    const float multiplier = std::stof(a[2].text);
    const int level = std::stoi(a[3].text);
    const float boss = std::stof(a[4].text);
    if (!hc) return engine::ScriptResult::Fail("level-end: no app controller");
    hc->LevelComplete(items, multiplier, level, boss);
  } catch (const std::exception&) {
    return engine::ScriptResult::Invalid(usage);
  }
  return engine::ScriptResult::Ok();
}

}  // namespace

void RegisterLevelEndCommand() { engine::ScriptRunner::RegisterCommand("level-end", LevelEndCommand); }

// Needs a controller and a root that are not null. The controller's three fields are filled first,
// since the state functions registered below find the screens through HCUIManager::Instance each
// time they run.
void BuildLevelEndScreens(World& w, HCUIManager* hc, Transform* root) {
  hc->levelCompleteUI = BuildLevelComplete(w, root);
  hc->levelFailUI = BuildLevelFail(w, root);
  hc->rewardBox = BuildRewardBox(w, root);
  root->gameObject()->AddComponent<AdvertRelay>();
  engine::Inspector::Register("levelComplete", LevelCompleteState);
  engine::Inspector::Register("advert", AdvertState);
}

}  // namespace Orvane::Common::UI
