/*
 * Builds the week-1 screens out of uikit parts and wires their components together. One full-size
 * parent, `ftue`, holds the task list, the shared detail card and the two result screens, so
 * hiding it hides them together. The menu's existing button gets a WeekRewardButton that points at
 * this list, and status answers flow from there to the tiles. StateOf reports the same objects to
 * the Inspector under "week1".
 */
#include "ui/weekreward/WeekRewardScreens.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/shell/Chip.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/UiKit.h"
#include "ui/weekreward/DailyQuestDetail.h"
#include "ui/weekreward/DaysListUI.h"
#include "ui/weekreward/Task.h"
#include "ui/weekreward/WeekRewardButton.h"
#include "ui/weekreward/WeekTaskReport.h"

namespace Orvane::Common::UI {

namespace {

using engine::Transform;
using engine::World;

Transform* T(engine::GameObject* go) { return go->transform(); }

constexpr engine::Color kBackdrop{0.07f, 0.10f, 0.24f, 0.97f};
constexpr engine::Color kCard{0.15f, 0.20f, 0.42f, 1.0f};

// The seven days' tasks of this game; DESIGN.md lists which key is which.
const Quest kQuests[WeekRewardRules::TASKS] = {
    {"Glyph Dash", "quest_warmup", "Warm up", "Play the warm-up race."},
    {"Glyph Dash", "quest_tournament", "A whole tournament", "Race all four races of a tournament."},
    {"Glyph Dash", "quest_questions", "Quiz whiz", "Answer three questions right after your races."},
    {"Glyph Dash", "quest_boss", "Face the boss", "Fight the boss. Win or lose, it counts!"},
    {"Glyph Dash", "quest_clean", "A clean race", "Type a whole race without a wrong key."},
    {"Glyph Dash", "quest_speed", "Faster than ever", "Type a race faster than your average speed."},
    {"Glyph Dash", "quest_competition", "Compete", "Race once in the weekly competition."},
};

// Starts hidden, so a tile carries no badge until Task::SetRewardStatus has worked out its first
// state.
engine::GameObject* Badge(World& w, const std::string& name, Transform* parent, const std::string& text,
                          engine::Color color) {
  auto* panel = uikit::Picture(w, name, parent, {0, -70}, {200, 60});
  panel->color = color;
  uikit::Label(w, "Text", T(panel->gameObject()), text, {0, 0}, {200, 60}, 34);
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

// Builds the one card that all seven tiles share, hidden until SetDetail activates it with a day's
// quest.
DailyQuestDetail* BuildDetailCard(World& w, Transform* parent) {
  auto* go = uikit::Node(w, "Task Detail", parent, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  uikit::Panel(w, "Shade", T(go), {0, 0, 0, 0.6f}, true);
  auto* card = uikit::Picture(w, "Card", T(go), {0, 0}, {900, 1100});
  card->color = kCard;
  auto* detail = go->AddComponent<DailyQuestDetail>();
  // Quest `i` belongs to day `i`, because SetDetail looks it up by the tile's `day`; the table's
  // order has to follow WeekRewardRules::TASK_KEYS.
  detail->quests.assign(std::begin(kQuests), std::end(kQuests));
  auto* c = T(card->gameObject());
  detail->titleText = uikit::Label(w, "Title", c, "", {0, 420}, {840, 200}, 44);
  detail->imageIcon = uikit::Picture(w, "Picture", c, {0, 150}, {300, 300});
  detail->gameNameText = uikit::Label(w, "Game Name", c, "", {0, -60}, {840, 80}, 40);
  detail->detailText = uikit::Label(w, "Description", c, "", {0, -170}, {840, 140}, 38);
  detail->completeObject = uikit::Label(w, "Done", c, "DONE!", {0, -280}, {400, 70}, 46)->gameObject();
  uikit::MakeButton(w, "Task Open", c, "Open", {-200, -440}, {340, 110}, [detail] { detail->OnHubClick(); });
  uikit::MakeButton(w, "Task Got It", c, "Got it", {200, -440}, {340, 110}, [detail] { detail->OnGotItClick(); });
  go->SetActive(false);
  return detail;
}

// `day` counts from 0, while the label and the object's name count from 1. The Task sits on the
// button's own object, with the four badges as its children.
Task* BuildTile(World& w, Transform* grid, int day, DailyQuestDetail* detail) {
  const int column = day % 4;
  const int row = day / 4;
  // Four tiles in the first row stand at x = -390, -130, 130 and 390, three in the second at -260,
  // 0 and 260, so both rows are centred. Day 5, for instance, has row 1 and column 1 and lands at
  // x 0, y -150. The step of 260 leaves 30 between tiles 230 wide.
  const float x = row == 0 ? -390.0f + 260.0f * static_cast<float>(column) : -260.0f + 260.0f * static_cast<float>(column);
  // No click handler yet: it needs the Task, which can only be added once the button's object
  // exists.
  auto* button = uikit::MakeButton(w, "Day " + std::to_string(day + 1), grid, "Day " + std::to_string(day + 1),
                                   {x, row == 0 ? 150.0f : -150.0f}, {230, 260}, nullptr);
  auto* go = button->gameObject();
  auto* task = go->AddComponent<Task>();
  task->day = day;
  task->dailyQuestDetail = detail;
  task->link = "https://games.example.org/glyph-dash";
  task->locked = Badge(w, "Locked", T(go), "Locked", {0.35f, 0.35f, 0.40f, 1});
  task->ready = Badge(w, "Ready", T(go), "Play!", {0.10f, 0.62f, 0.85f, 1});
  task->complete = Badge(w, "Complete", T(go), "Done", {0.16f, 0.66f, 0.30f, 1});
  task->incomplete = Badge(w, "Incomplete", T(go), "Missed", {0.80f, 0.35f, 0.15f, 1});
  button->onClick.AddListener([task] { task->OnPress(); });
  return task;
}

// Builds a hidden end screen for a redeemed or missed reward. The picture's address is written
// through `icon`, so the caller's component can later give it the reward's sprite.
engine::GameObject* ResultScreen(World& w, const std::string& name, Transform* parent, const std::string& title,
                                 const std::string& message, engine::Image** icon, engine::GameObject* ftue) {
  auto* go = uikit::Node(w, name, parent, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(go)->Stretch();
  uikit::Panel(w, "Backdrop", T(go), kBackdrop, true);
  uikit::Label(w, "Title", T(go), title, {0, 520}, {1000, 120}, 72);
  *icon = uikit::Picture(w, "Reward Picture", T(go), {0, 150}, {360, 360});
  uikit::Label(w, "Message", T(go), message, {0, -170}, {960, 200}, 44);
  // Both have to go: with only `ftue` hidden, this screen would still be active and come back with
  // the next press on the menu's button.
  uikit::MakeButton(w, name + " Close", T(go), "Close", {0, -520}, {360, 120}, [go, ftue] {
    go->SetActive(false);
    ftue->SetActive(false);
  });
  go->SetActive(false);
  return go;
}

// A label shrunk to its box: the menu button's texts are long for it.
void FitInto(engine::Text* label, engine::Vector2 at, engine::Vector2 size, float largest) {
  auto* rect = engine::RectTransform::Ensure(label->gameObject());
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetAnchoredPosition(at);
  rect->SetSizeDelta(size);
  label->enableAutoSizing = true;
  // Wrapped text could fit by taking more lines; without wrapping it has to shrink, between 12 and
  // `largest`.
  label->enableWordWrapping = false;
  label->fontSizeMin = 12;
  label->fontSizeMax = largest;
  label->fontSize = largest;
}

// Takes a snapshot of the button, list, tiles and card and changes nothing. An unset list, label
// or screen pointer gives false, an empty text or a missing entry.
engine::Inspector::Json StateOf(WeekRewardButton* button) {
  engine::Inspector::Json j = {{"buttonShown", false}, {"status", ""}};
  // The task reports live longer than the menu (a race reports them).
  j["reportsInFlight"] = WeekTaskReport::InFlightCount();
  j["reportsPending"] = WeekTaskReport::Pending();
  if (!button) return j;
  j["buttonShown"] = button->gameObject()->activeInHierarchy();
  j["status"] = button->status();
  j["countdown"] = button->remainingTimerText && button->remainingTimerText->timeText
                       ? button->remainingTimerText->timeText->text
                       : "";
  j["missedShown"] = button->missedReward && button->missedReward->activeInHierarchy();
  DaysListUI* list = button->daysListUI;
  // activeInHierarchy also counts the parents, so an active list under a hidden `ftue` is reported
  // as not shown.
  j["listShown"] = list && list->gameObject()->activeInHierarchy();
  auto tasks = engine::Inspector::Json::array();
  if (list) {
    for (int d = 0; d < WeekRewardRules::TASKS; ++d) {
      const Task* t = list->tasks[static_cast<size_t>(d)];
      if (!t) continue;
      tasks.push_back({{"key", WeekRewardRules::TASK_KEYS[static_cast<size_t>(d)]},
                       {"day", t->day},
                       {"state", WeekRewardRules::Name(t->state())}});
    }
    j["listCountdown"] = list->remainingTimerText && list->remainingTimerText->timeText
                             ? list->remainingTimerText->timeText->text
                             : "";
    j["redeemShown"] = list->redeemButton && list->redeemButton->activeInHierarchy();
    j["redeemedShown"] = list->redeemRewardUI && list->redeemRewardUI->activeInHierarchy();
    j["rewardName"] = list->rewardName;
    // The tiles share one card, so the first tile's pointer stands for them all.
    if (const DailyQuestDetail* card = list->tasks[0] ? list->tasks[0]->dailyQuestDetail : nullptr) {
      j["detail"] = {{"shown", card->gameObject()->activeInHierarchy()},
                     {"day", card->shownDay()},
                     {"title", card->titleText ? card->titleText->text : ""}};
    }
  }
  j["tasks"] = tasks;
  return j;
}

}  // namespace

// Expects a valid `hc`. Returns null when the menu has no week-reward button; the screens built by
// then stay hidden and nothing is registered with the Inspector.
WeekRewardButton* BuildWeekRewardScreens(World& w, HCUIManager* hc, Transform* root) {
  auto* ftue = uikit::Node(w, "Week 1 Reward", root, {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(ftue)->Stretch();

  // The seven-day list.
  auto* listGo = uikit::Node(w, "Week 1 Tasks", T(ftue), {0, 0}, {1080, 1920});
  engine::RectTransform::Ensure(listGo)->Stretch();
  uikit::Panel(w, "Backdrop", T(listGo), kBackdrop, true);
  auto* list = listGo->AddComponent<DaysListUI>();
  list->titleText = uikit::Label(w, "Title", T(listGo), "", {0, 760}, {1000, 180}, 54);
  auto* timerText = uikit::Label(w, "Countdown", T(listGo), "", {0, 620}, {1000, 80}, 40);
  // The timer sits on its label's own object and is given that label as `timeText`, which
  // DaysListUI::Update copies into the second label.
  list->remainingTimerText = timerText->gameObject()->AddComponent<RemainingTimerText>();
  list->remainingTimerText->timeText = timerText;
  list->remainingTimeText2 = uikit::Label(w, "Countdown Copy", T(listGo), "", {0, -420}, {1000, 70}, 36);
  list->rewardIcon = uikit::Picture(w, "Reward Picture", T(listGo), {0, -620}, {220, 220});
  // The three reward badges stand on the same spot; UpdateRewardStatus resets them to locked alone
  // before a status picks another.
  list->rewardLock = uikit::Label(w, "Reward Locked", T(listGo), "LOCKED", {-300, -620}, {260, 80}, 40)->gameObject();
  list->rewardReady = uikit::Label(w, "Reward Ready", T(listGo), "READY!", {-300, -620}, {260, 80}, 40)->gameObject();
  list->rewardComplete =
      uikit::Label(w, "Reward Redeemed", T(listGo), "REDEEMED", {-300, -620}, {300, 80}, 40)->gameObject();
  list->redeemButton =
      uikit::MakeButton(w, "Redeem Week Reward", T(listGo), "Redeem", {300, -620}, {300, 120}, [list] { list->OnRewardRedeemPress(); })
          ->gameObject();
  list->redeemButton->SetActive(false);
  uikit::MakeButton(w, "Close Tasks", T(listGo), "Close", {0, -820}, {300, 110}, [ftue] { ftue->SetActive(false); });
  list->taskGrid = uikit::Node(w, "Task Grid", T(listGo), {0, 100}, {1080, 620});
  auto* detail = BuildDetailCard(w, T(ftue));
  // Slot, tile day, quest and task key all use the same index `d`; a tile in another slot would
  // judge one day's status by another day's window.
  for (int d = 0; d < WeekRewardRules::TASKS; ++d) list->tasks[static_cast<size_t>(d)] = BuildTile(w, T(list->taskGrid), d, detail);
  // Writes the screen's picture into the list's `rewardIcon2`, which Redeem fills from
  // `rewardIcon` before showing the screen.
  list->redeemRewardUI = ResultScreen(w, "Reward Redeemed Screen", T(ftue), "REWARD REDEEMED!",
                                      "Well done! Your week-1 reward is yours.", &list->rewardIcon2, ftue);
  listGo->SetActive(false);

  // The menu's button: its label is the title; a countdown and two badges.
  auto* buttonGo = hc->mainMenuUI ? hc->mainMenuUI->weekRewardButton : nullptr;
  if (!buttonGo) {
    // Without the menu's button nothing here would open these screens, so they are left hidden.
    ftue->SetActive(false);
    return nullptr;
  }
  auto* button = buttonGo->AddComponent<WeekRewardButton>();
  button->ftue = ftue;
  button->daysListUI = list;
  // All of it inside the button's own box: the menu's buttons above and
  // below sit close. The title on top, the countdown under it, each shrunk
  // to fit; the badge a small chip on the top edge.
  if (auto* label = buttonGo->transform()->Find("Text")) {
    button->titleText = label->gameObject()->GetComponent<engine::Text>();
    FitInto(button->titleText, {0, 16}, {236, 48}, 30);
  }
  auto* countdown = uikit::Label(w, "Countdown", T(buttonGo), "", {0, -26}, {236, 34}, 22);
  FitInto(countdown, {0, -26}, {236, 34}, 22);
  button->remainingTimerText = countdown->gameObject()->AddComponent<RemainingTimerText>();
  button->remainingTimerText->timeText = countdown;
  // The button has no picture of its own: Apply loads the reward's picture straight into the
  // list's, and the result screens copy it from there.
  button->rewardIcon = list->rewardIcon;
  auto badge = [&w, buttonGo](const std::string& name, const std::string& text, engine::Color colour) {
    auto* label = uikit::Label(w, name, T(buttonGo), text, {80, 52}, {100, 26}, 18);
    uikit::ChipBehind(label, colour, {12, 6});
    return label->gameObject();
  };
  // Both badges share one place on the button, so SetRewardStatus switches them as a pair.
  button->locked = badge("Locked", "LOCKED", {0.35f, 0.38f, 0.5f, 1});
  button->ready = badge("Ready", "READY", {0.2f, 0.65f, 0.3f, 1});
  button->ready->SetActive(false);
  // Here `rewardIcon2` is the button's own field, apart from the list's field of the same name;
  // OnPress fills it when the week was missed.
  button->missedReward = ResultScreen(w, "Reward Missed Screen", T(ftue), "REWARD MISSED",
                                      "The week is over. Keep playing: more rewards are on the way!",
                                      &button->rewardIcon2, ftue);
  if (auto* b = buttonGo->GetComponent<engine::Button>()) b->onClick.AddListener([button] { button->OnPress(); });
  ftue->SetActive(false);
  // Holds a Ref, not the raw pointer, because the entry can outlive the menu; once the button is
  // gone StateOf gets null and still reports the task counts.
  engine::Inspector::Register("week1", [ref = engine::Ref<WeekRewardButton>(button)] { return StateOf(ref.get()); });
  return button;
}

}  // namespace Orvane::Common::UI
