/*
 * Builds the competition screen in code, with its tabs, group screens and popups, and reports
 * their state to the inspector. BuildCompetitionScreen creates the controller first, then the
 * parts, and stores pointers to them in the controller, in one another and in HCUIManager. Rows
 * are not built up front: the panels receive maker functions and call them when they need a row.
 * Order matters, since the tabs take the timer, the group detail and the search screen as finished
 * objects. CompetitionState later reads the same pointers, together with the Screens component on
 * the controller's object.
 */
#include "ui/competition/CompetitionScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/competition/CompetitionGame.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/GameEndPopup.h"
#include "ui/competition/GroupDetail.h"
#include "ui/competition/GroupInfoBar.h"
#include "ui/competition/GroupPopup.h"
#include "ui/competition/GroupRecord.h"
#include "ui/competition/GroupSearch.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/IndividualStanding.h"
#include "ui/competition/InfoBar.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/competition/RewardPopups.h"
#include "ui/competition/UserRecord.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/UiKit.h"

namespace Orvane::Common::UI {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::World;
using Json = engine::Inspector::Json;

namespace {

constexpr Color kScreen{0.13f, 0.2f, 0.45f, 1};
constexpr Color kRow{1, 1, 1, 1};
constexpr Color kEmptyRow{0.85f, 0.88f, 0.95f, 1};
// Twenty rows with a spacing of 3 take 20 * 54 + 19 * 3 = 1137 units. Changing the height affects
// the standings, the member list, the group bars and the suggestions caption alike.
constexpr float kRowHeight = 54;

// The eight reward icons by place band, best first.
const std::vector<std::string> kRewardIcons = {"trophy_gold", "trophy_silver", "trophy_bronze", "trophy_fourth",
                                               "coin",        "coin",          "coin",          "coin"};

Transform* T(GameObject* go) { return go->transform(); }

// Opens on the individual tab every time the screen is shown.
class LeaderboardScreen : public engine::MonoBehaviour {
 public:
  CompetitionManager* manager = nullptr;
  void OnEnable() override {
    // The manager is assigned after AddComponent returns, so an OnEnable that runs during the add
    // finds null and must do nothing.
    if (manager) manager->ShowTab("individual");
  }
};

GameObject* RowList(World& w, Transform* parent, engine::Vector2 at, engine::Vector2 size) {
  auto* list = uikit::Node(w, "Rows", parent, at, size);
  auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
  // 21 rows (the top 20 and the player's own) fit without scrolling.
  layout->spacing = 3;
  // Keeps rows at their own height; with forced expansion a short list would be spread over the
  // whole area.
  layout->childForceExpandHeight = false;
  return list;
}

// The row starts at {0, 0} because the layout group of the list places it. Callers that recolor
// the row later pass bg to receive its image; the empty member rows pass null.
GameObject* RowBox(World& w, const std::string& name, Transform* list, Color color, engine::Image** bg) {
  auto* row = uikit::Node(w, name, list, {0, 0}, {960, kRowHeight});
  auto* image = row->AddComponent<engine::Image>();
  image->color = color;
  if (bg) *bg = image;
  return row;
}

// Badges for places 1 to 3 and the text badge for any other place.
template <class Row>
void Badges(World& w, Row* r, Transform* t) {
  // The order is part of the contract with the row: indexes 0 to 2 of rankIndicators are the
  // trophies for places 1 to 3, and index 3 is the text badge. All four sit at the same spot, so
  // showing two at once would draw them over each other.
  for (const char* sprite : {"trophy_gold", "trophy_silver", "trophy_bronze"}) {
    r->rankIndicators.push_back(
        uikit::Picture(w, std::string("Badge ") + sprite, t, {-430, 0}, {52, 52}, sprite)->gameObject());
  }
  auto* textBadge = uikit::Node(w, "Badge Place", t, {-430, 0}, {90, 56});
  // The label sits inside its own badge node, so hiding the node hides the place as well. RowsOf
  // depends on this nesting: it looks at the label's parent to learn whether the text badge is on.
  r->rankText = uikit::Label(w, "Place", T(textBadge), "", {0, 0}, {90, 56}, 34);
  r->rankIndicators.push_back(textBadge);
  r->rewardImage = uikit::Picture(w, "Reward Icon", t, {200, 0}, {44, 44}, "coin");
  r->rewardSprites = kRewardIcons;
  r->usernameText = uikit::Label(w, "Name", t, "", {-130, 0}, {520, 56}, 34);
  r->pointsText = uikit::Label(w, "Points", t, "", {110, 0}, {130, 56}, 34);
  r->rewardText = uikit::Label(w, "Reward", t, "", {350, 0}, {240, 56}, 30);
}

// Turns standings rows into JSON for the inspector. The group flag selects the component to read
// and the key of the name; the remaining keys are the same for both kinds. Null entries and rows
// without the expected component are left out, so the result can be shorter than the input.
Json RowsOf(const std::vector<GameObject*>& rows, bool group) {
  Json out = Json::array();
  for (auto* go : rows) {
    if (!go) continue;
    engine::Text *name = nullptr, *score = nullptr, *reward = nullptr, *badge = nullptr;
    bool me = false;
    int icon = 0;
    if (group) {
      auto* r = go->GetComponent<GroupRecord>();
      if (!r) continue;
      name = r->usernameText, score = r->pointsText, reward = r->rewardText, badge = r->rankText, me = r->isMe;
      icon = r->rewardIndex;
    } else {
      auto* r = go->GetComponent<UserRecord>();
      if (!r) continue;
      name = r->usernameText, score = r->pointsText, reward = r->rewardText, badge = r->rankText, me = r->isMe;
      icon = r->rewardIndex;
    }
    // The place text counts just while its badge node is switched on. A row that shows a trophy
    // instead reports an empty badge, even if the label still holds text from earlier. activeSelf
    // is used, so a closed tab does not change the answer.
    out.push_back(
        {{group ? "groupName" : "username", name ? name->text : ""},
         {"score", score ? score->text : ""},
         {"reward", reward ? reward->text : ""},
         {"badge", badge && badge->gameObject()->transform()->parent()->gameObject()->activeSelf() ? badge->text : ""},
         {"icon", icon},
         {"isMe", me}});
  }
  return out;
}

std::string TextOf(const engine::Text* t) { return t ? t->text : std::string(); }

// Expects a popup that exists; its labels may be null and then read as empty text. That is normal
// here, because the top-ranked variants are built without a position label.
Json PopupOf(const RewardPopup* p, const char* name) {
  return {{"name", name},
          {"position", TextOf(p->positionText)},
          {"score", TextOf(p->scoreText)},
          {"username", TextOf(p->usernameText)},
          {"reward", TextOf(p->rewardText)},
          {"countUp", TextOf(p->countUpText)},
          {"gif", p->gifIndex},
          {"claim", p->lastClaim}};
}

// The parts the inspector reads, kept on the controller's object (a copy
// built with a later menu visit goes with its own objects).
class Screens : public engine::MonoBehaviour {
 public:
  CompetitionManager* manager = nullptr;
  // Filled by BuildRewardPopup. The popups are children of the controller's object, as this
  // component is part of it, so the raw pointers share its lifetime. The names are kept as bare
  // pointers and must be string literals or live as long.
  std::vector<std::pair<const char*, RewardPopup*>> popups;
  GameEndPopup* individualEnd = nullptr;
  GameEndPopup* groupEnd = nullptr;
  RemainingTimerText* timer = nullptr;
};

// Takes a snapshot for the inspector and changes nothing. It starts from Instance on each call
// rather than from captured pointers, so after a rebuild it follows the controller that holds the
// slot. Without a controller or its Screens component the answer ends after "shown" and "tab".
Json CompetitionState() {
  auto* m = CompetitionManager::Instance;
  Json j = Json::object();
  j["shown"] = m && m->leaderboard && m->leaderboard->activeInHierarchy();
  j["tab"] = m ? m->tab : "individual";
  const Screens* parts = m ? m->gameObject()->GetComponent<Screens>() : nullptr;
  if (!parts) return j;
  const Screens& s = *parts;
  if (auto* p = m->indivialStanding) {
    // The numbers come from the service's last answer, while the rows and texts come from what the
    // labels show. Having both lets a reader compare them; fields that the answer lacks are
    // reported as null.
    const Json& r = p->lastResult;
    j["individual"] = {{"rows", RowsOf(p->users, false)},
                       {"myPosition", r.value("my_position", Json(nullptr))},
                       {"score", r.value("score", Json(nullptr))},
                       {"reward", r.value("reward", Json(nullptr))},
                       {"endsIn", s.timer && s.timer->timeText ? s.timer->timeText->text : ""},
                       {"playShown", p->PlayButton && p->PlayButton->activeSelf()},
                       {"placeText", TextOf(p->previousPositionText)},
                       {"noCompetition", p->noCompetitionUI && p->noCompetitionUI->activeSelf()}};
  }
  if (auto* g = m->groupStanding) {
    const Json& r = g->lastResult;
    // "joinShown" goes from the label up to its button and asks for activeInHierarchy, so it is
    // false while the group tab or the whole screen is hidden. "playShown" of the individual tab
    // uses activeSelf and stays true in that case.
    j["group"] = {{"rows", RowsOf(g->groupsList, true)},
                  {"myPosition", r.value("my_group_position", Json(nullptr))},
                  {"score", r.value("score", Json(nullptr))},
                  {"reward", r.value("reward", Json(nullptr))},
                  {"myGroupID", GroupStanding::myGroupID},
                  {"placeText", TextOf(g->previousPositionText)},
                  {"joinText", TextOf(g->joinGroupButtonText)},
                  {"joinShown",
                   g->joinGroupButtonText &&
                       g->joinGroupButtonText->gameObject()->transform()->parent()->gameObject()->activeInHierarchy()}};
  }
  if (auto* d = m->groupDetail) {
    // The two button flags use activeSelf, so they tell what the detail screen has chosen even
    // while it is closed; "shown" tells whether it is open.
    j["detail"] = {{"shown", d->gameObject()->activeInHierarchy()},
                   {"state", d->state},
                   {"name", TextOf(d->groupName)},
                   {"points", TextOf(d->pointsText)},
                   {"position", TextOf(d->positionText)},
                   {"members", d->members},
                   {"rows", d->usersInfoList.size()},
                   {"joinShown", d->joinButton && d->joinButton->activeSelf()},
                   {"leaveShown", d->groupSettingButton && d->groupSettingButton->activeSelf()}};
  }
  if (auto* search = m->groupSearch) {
    Json suggestions = Json::array(), results = Json::array();
    for (auto* b : search->suggestedGroupsList)
      suggestions.push_back({{"name", TextOf(b->nameText)}, {"detail", TextOf(b->detailText)}});
    for (auto* b : search->groupsList)
      results.push_back({{"name", TextOf(b->nameText)}, {"detail", TextOf(b->detailText)}});
    j["search"] = {
        {"shown", search->gameObject()->activeInHierarchy()}, {"suggestions", suggestions}, {"results", results}};
  }
  // There is one slot for the open popup, with an empty name when none is open. Later matches
  // overwrite earlier ones, so a game end popup wins over a reward popup, and the group's game end
  // popup wins over the individual one.
  j["popup"] = {{"name", ""}};
  for (const auto& [name, popup] : s.popups) {
    if (popup && popup->gameObject()->activeInHierarchy()) j["popup"] = PopupOf(popup, name);
  }
  for (GameEndPopup* end : {s.individualEnd, s.groupEnd}) {
    if (end && end->gameObject()->activeInHierarchy()) {
      // "bestShown" reads the first entry of noCompetitonObjects, which BuildGameEndPopup fills
      // with the weekly best line; the emptiness test must come before the index.
      j["popup"] = {{"name", end == s.groupEnd ? "GroupGameEndPopup" : "GameEndPopup"},
                    {"message", TextOf(end->messageText)},
                    {"points", TextOf(end->pointsText)},
                    {"best", TextOf(end->bestPointsText)},
                    {"groupPoints", TextOf(end->groupPointsText)},
                    {"bestShown", !end->noCompetitonObjects.empty() && end->noCompetitonObjects[0]->activeSelf()},
                    {"report", end->reportState}};
    }
  }
  // The score is static and does not belong to this screen, so it is still reported after the menu
  // was left and built again. It is null until a race has finished.
  j["lastReport"] = CompetitionGame::lastScore ? Json(*CompetitionGame::lastScore) : Json(nullptr);
  return j;
}

// Builds one reward popup, hidden, and lists it in Screens for the inspector. With top set it gets
// the three trophy pictures; otherwise it gets a position label and a reward icon. The test on top
// is an ordinary if, so both branches are compiled for each type used: Popup must have the fields
// of both, offer RedeemNow and convert to RewardPopup.
template <class Popup>
Popup* BuildRewardPopup(World& w, Screens& s, Transform* parent, const char* name, bool top) {
  auto* go = uikit::MakeCanvas(w, name, 60, parent)->gameObject();
  uikit::Panel(w, "Shade", T(go), Color{0, 0, 0, 0.6f}, true);
  auto* box = uikit::Node(w, "Box", T(go), {0, 0}, {900, 1000});
  box->AddComponent<engine::Image>()->color = Color{1, 0.97f, 0.85f, 1};
  auto* popup = go->AddComponent<Popup>();
  uikit::Label(w, "Title", T(box), "Well done!", {0, 400}, {800, 100}, 64);
  if (top) {
    for (const char* sprite : {"trophy_gold", "trophy_silver", "trophy_bronze"}) {
      // The pictures share one place and are stored in the order first, second, third. The popup
      // gets them as a list, so a change of order would change which trophy belongs to which
      // position.
      popup->rankedPosition.push_back(
          uikit::Picture(w, std::string("Place ") + sprite, T(box), {0, 200}, {220, 220}, sprite)->gameObject());
    }
  } else {
    popup->positionText = uikit::Label(w, "Position", T(box), "", {0, 220}, {600, 160}, 110);
    popup->rewardImage = uikit::Picture(w, "Reward Gif", T(box), {300, 220}, {120, 120}, "coin");
    popup->rewardSprites = kRewardIcons;
  }
  popup->usernameText = uikit::Label(w, "Name", T(box), "", {0, 40}, {800, 80}, 52);
  popup->scoreText = uikit::Label(w, "Score", T(box), "", {0, -50}, {800, 80}, 48);
  popup->rewardText = uikit::Label(w, "Reward", T(box), "", {0, -150}, {800, 90}, 60);
  uikit::Label(w, "Tokari Caption", T(box), "Your Tokari", {-190, -260}, {320, 80}, 40);
  uikit::Picture(w, "Tokari Icon", T(box), {40, -260}, {70, 70}, "coin");
  popup->countUpText = uikit::Label(w, "Tokari Count", T(box), "0", {200, -260}, {240, 80}, 56);
  // The lambda may hold the raw popup pointer because the button is a descendant of the popup's
  // own object and goes away with it.
  uikit::MakeButton(w, "Claim", T(box), "Redeem", {0, -400}, {420, 140}, [popup] { popup->RedeemNow(); });
  go->SetActive(false);
  s.popups.push_back({name, popup});
  return popup;
}

GameEndPopup* BuildGameEndPopup(World& w, Transform* parent, const char* name, bool group) {
  auto* go = uikit::MakeCanvas(w, name, 58, parent)->gameObject();
  uikit::Panel(w, "Shade", T(go), Color{0, 0, 0, 0.6f}, true);
  auto* box = uikit::Node(w, "Box", T(go), {0, 0}, {900, 1000});
  box->AddComponent<engine::Image>()->color = Color{0.9f, 0.96f, 1, 1};
  auto* popup = go->AddComponent<GameEndPopup>();
  popup->messageText = uikit::Label(w, "Message", T(box), "", {0, 380}, {800, 110}, 72);
  uikit::Label(w, "Points Caption", T(box), "Your score", {0, 250}, {800, 70}, 44);
  popup->pointsText = uikit::Label(w, "Points", T(box), "0", {0, 150}, {800, 130}, 110);
  // The caption and the number share one node, so the line can be switched off as a whole when
  // there is no weekly best to show.
  auto* best = uikit::Node(w, "Best", T(box), {0, -20}, {800, 90});
  uikit::Label(w, "Best Caption", T(best), "Best this week:", {-120, 0}, {500, 80}, 44);
  popup->bestPointsText = uikit::Label(w, "Best Points", T(best), "", {250, 0}, {200, 80}, 52);
  // Must stay the first entry: CompetitionState takes index 0 as the weekly best line. The group's
  // line is added behind it, and the individual popup leaves groupPointsText unset.
  popup->noCompetitonObjects.push_back(best);
  if (group) {
    auto* groupBox = uikit::Node(w, "Group Best", T(box), {0, -120}, {800, 90});
    uikit::Label(w, "Group Caption", T(groupBox), "Your group:", {-120, 0}, {500, 80}, 44);
    popup->groupPointsText = uikit::Label(w, "Group Points", T(groupBox), "", {250, 0}, {200, 80}, 52);
    popup->noCompetitonObjects.push_back(groupBox);
  }
  uikit::MakeButton(w, "Try Again", T(box), "Menu", {-210, -380}, {360, 130}, [popup] { popup->TryAgain(); });
  uikit::MakeButton(w, "Back To Competition", T(box), "Standings", {210, -380}, {360, 130},
                    [popup] { popup->BackToCompetition(); });
  go->SetActive(false);
  return popup;
}

// Serves both joining and leaving: the difference lies in the texts and in the GroupDetail pointer
// that receives the result. The confirm text is also the button's object name, so a new wording
// renames the object too.
GroupPopup* BuildGroupPopup(World& w, Transform* parent, const char* name, const char* question, const char* confirm) {
  auto* go = uikit::MakeCanvas(w, name, 55, parent)->gameObject();
  uikit::Panel(w, "Shade", T(go), Color{0, 0, 0, 0.6f}, true);
  auto* box = uikit::Node(w, "Box", T(go), {0, 0}, {860, 600});
  box->AddComponent<engine::Image>();
  auto* popup = go->AddComponent<GroupPopup>();
  uikit::Label(w, "Question", T(box), question, {0, 180}, {800, 90}, 48);
  popup->groupNameText = uikit::Label(w, "Group Name", T(box), "", {0, 50}, {800, 100}, 60);
  uikit::MakeButton(w, confirm, T(box), confirm, {-200, -180}, {340, 130}, [popup] { popup->OnButtonPress(); });
  uikit::MakeButton(w, "Cancel", T(box), "Cancel", {200, -180}, {340, 130}, [popup] { popup->Close(); });
  go->SetActive(false);
  return popup;
}

IndividualStanding* BuildIndividualTab(World& w, CompetitionManager* m, GameObject* tab, const Screens& s) {
  auto* panel = tab->AddComponent<IndividualStanding>();
  panel->manager = m;
  auto* list = RowList(w, T(tab), {0, -40}, {960, 1180});
  // Runs long after this function has returned, whenever the standings need another row. It
  // therefore captures the list by value and asks for the current world instead of holding on to
  // the reference w, which belongs to the build call.
  panel->makeRow = [list]() {
    auto& world = *World::current();
    engine::Image* bg = nullptr;
    auto* row = RowBox(world, "User Record", T(list), kRow, &bg);
    auto* r = row->AddComponent<UserRecord>();
    r->barbg = bg;
    Badges(world, r, T(row));
    return r;
  };
  panel->noCompetitionUI =
      uikit::Label(w, "No Competition", T(tab), "No competition right now", {0, 300}, {900, 240}, 48)->gameObject();
  panel->noCompetitionUI->SetActive(false);
  // The button and the position text below have the same spot, so the standings must show one and
  // hide the other. The text starts hidden, which leaves the button in view until the standings
  // decide.
  panel->PlayButton =
      uikit::MakeButton(w, "Play now", T(tab), "Play now", {0, -720}, {460, 130}, [m] { m->PlayNow(); })->gameObject();
  auto* place = uikit::Node(w, "Previous Position", T(tab), {0, -720}, {900, 100});
  panel->previousPositionText = uikit::Label(w, "Position Text", T(place), "", {0, 0}, {900, 100}, 48);
  place->SetActive(false);
  // Both tabs get this same timer from the header of the screen. It has to exist before the tabs
  // are built, otherwise they would keep a null pointer.
  panel->remainingTimeText = s.timer;
  return panel;
}

GroupStanding* BuildGroupTab(World& w, CompetitionManager* m, GameObject* tab, const Screens& s, GroupDetail* detail,
                             GameObject* searchScreen) {
  auto* panel = tab->AddComponent<GroupStanding>();
  panel->manager = m;
  auto* list = RowList(w, T(tab), {0, -40}, {960, 1180});
  // Works like the maker of the individual tab, but also hands the row the detail screen that it
  // opens. That pointer is copied when the tab is built, so the detail screen has to be built
  // earlier.
  panel->makeRow = [list, detail]() {
    auto& world = *World::current();
    engine::Image* bg = nullptr;
    auto* row = RowBox(world, "Group Record", T(list), kRow, &bg);
    auto* r = row->AddComponent<GroupRecord>();
    r->barbg = bg;
    r->groupDetail = detail;
    Badges(world, r, T(row));
    // The row itself opens its group, and answers to its group's name.
    auto* button = row->AddComponent<engine::Button>();
    // The row is both the listener's key and its target, and the button lies on the same object,
    // so the two end together.
    button->onClick.AddListener(r, [r] { r->OnViewDetail(); });
    return r;
  };
  panel->noGroupUI =
      uikit::Label(w, "No Group", T(tab), "No group standings yet", {0, 300}, {900, 90}, 48)->gameObject();
  panel->noGroupUI->SetActive(false);
  // Opens the search screen directly, without going through the controller. Unlike in the
  // individual tab, this button and the position text have separate spots, at -720 and -600, so
  // both can be visible together.
  auto* join = uikit::MakeButton(w, "Join", T(tab), "Join Group", {0, -720}, {460, 130},
                                 [searchScreen] { searchScreen->SetActive(true); });
  // The label is kept rather than the button, so the text can be changed; the button is reached as
  // the label's parent, as CompetitionState does.
  panel->joinGroupButtonText = join->label();
  join->gameObject()->SetActive(false);
  auto* place = uikit::Node(w, "Previous Position", T(tab), {0, -600}, {900, 90});
  panel->previousPositionText = uikit::Label(w, "Position Text", T(place), "", {0, 0}, {900, 90}, 44);
  place->SetActive(false);
  panel->remainingTimeText = s.timer;
  return panel;
}

GroupSearch* BuildGroupSearch(World& w, CompetitionManager* m, Transform* parent, GroupDetail* detail) {
  auto* go = uikit::MakeCanvas(w, "Group Search", 50, parent)->gameObject();
  uikit::Panel(w, "Background", T(go), kScreen, true);
  uikit::Label(w, "Title", T(go), "Find a group", {0, 830}, {900, 110}, 64);
  auto* search = go->AddComponent<GroupSearch>();
  search->manager = m;
  auto* field = uikit::Node(w, "Search", T(go), {0, 690}, {900, 110});
  field->AddComponent<engine::Image>();
  auto* input = field->AddComponent<engine::InputField>();
  input->textComponent = uikit::Label(w, "Text", T(field), "", {0, 0}, {860, 100}, 48);
  auto* hint = uikit::Label(w, "Placeholder", T(field), "Search groups", {0, 0}, {860, 100}, 44);
  hint->color = Color{0.5f, 0.5f, 0.55f, 1};
  input->placeholder = hint;
  // Searches on each change of the text, not on a confirm key, so OnSearch can run several times
  // while one word is typed.
  input->onValueChanged.AddListener(search, [search](const std::string&) { search->OnSearch(); });
  search->searchInput = input;
  auto* list = RowList(w, T(go), {0, -40}, {960, 1300});
  search->resultsParent = T(list);
  // The suggestions are the first child of the results list, so the layout places them above the
  // bars added later. The 320 units hold the caption and four bars: 5 * 54 + 4 * 4 = 286. A fifth
  // bar would need 6 * 54 + 5 * 4 = 344.
  auto* suggested = uikit::Node(w, "Suggested Groups", T(list), {0, 0}, {960, 320});
  auto* suggestedLayout = suggested->AddComponent<engine::VerticalLayoutGroup>();
  suggestedLayout->spacing = 4;
  suggestedLayout->childForceExpandHeight = false;
  search->suggestedGroupPanel = suggested;
  // The suggestions keep their caption; only their bars are made afresh.
  auto* caption = uikit::Node(w, "Suggestions Caption", T(suggested), {0, 0}, {960, kRowHeight});
  uikit::Label(w, "Caption", T(caption), "Groups with room for you", {0, 0}, {960, kRowHeight}, 36)->color =
      Color{1, 0.86f, 0.35f, 1};
  // The caller names the parent, so one maker can fill the suggestions panel as well as the
  // results list. The world is looked up at call time, as in the row makers of the tabs.
  search->groupInfoBar = [detail](Transform* under) {
    auto& world = *World::current();
    engine::Image* bg = nullptr;
    auto* row = RowBox(world, "Group Bar", under, kRow, &bg);
    auto* bar = row->AddComponent<GroupInfoBar>();
    bar->bgImage = bg;
    bar->groupDetail = detail;
    bar->nameText = uikit::Label(world, "Name", T(row), "", {-120, 0}, {640, 56}, 38);
    bar->detailText = uikit::Label(world, "Members", T(row), "", {380, 0}, {160, 56}, 36);
    auto* button = row->AddComponent<engine::Button>();
    button->onClick.AddListener(bar, [bar] { bar->OnSelect(); });
    return bar;
  };
  search->viewGroupButton = uikit::MakeButton(w, "View Group", T(go), "View group", {-220, -830}, {400, 130}, [search] {
                              search->OnViewGroup();
                            })->gameObject();
  uikit::MakeButton(w, "Back", T(go), "Back", {220, -830}, {400, 130}, [go] { go->SetActive(false); });
  go->SetActive(false);
  return search;
}

GroupDetail* BuildGroupDetail(World& w, CompetitionManager* m, Transform* parent) {
  auto* go = uikit::MakeCanvas(w, "Group Detail", 52, parent)->gameObject();
  uikit::Panel(w, "Background", T(go), kScreen, true);
  auto* d = go->AddComponent<GroupDetail>();
  d->manager = m;
  d->groupName = uikit::Label(w, "Group Name", T(go), "", {0, 830}, {900, 110}, 64);
  auto* points = uikit::Node(w, "Points", T(go), {-220, 720}, {400, 80});
  d->pointsText = uikit::Label(w, "Points Text", T(points), "0 pts", {0, 0}, {400, 80}, 48);
  auto* place = uikit::Node(w, "Place", T(go), {220, 720}, {400, 80});
  d->positionText = uikit::Label(w, "Place Text", T(place), "0", {0, 0}, {400, 80}, 48);
  // Just the object is kept, since this text never changes and is merely shown or hidden.
  d->loadingGroupDetailText = uikit::Label(w, "Loading", T(go), "Loading...", {0, 300}, {900, 90}, 48)->gameObject();
  auto* list = RowList(w, T(go), {0, -80}, {960, 1250});
  d->userInfoBar = [list]() {
    auto& world = *World::current();
    engine::Image* bg = nullptr;
    auto* row = RowBox(world, "Member", T(list), kRow, &bg);
    auto* bar = row->AddComponent<InfoBar>();
    bar->background = bg;
    bar->nameText = uikit::Label(world, "Name", T(row), "", {-150, 0}, {600, 56}, 38);
    bar->detailText = uikit::Label(world, "Score", T(row), "", {380, 0}, {160, 56}, 38);
    return bar;
  };
  // A filler row is a plain colored box without an InfoBar. It is returned as a bare object, so it
  // cannot be filled in later as a member's row can.
  d->emptyBar = [list]() { return RowBox(*World::current(), "Empty Member", T(list), kEmptyRow, nullptr); };
  // Join and Leave occupy the same spot, so at most one of them may be visible. Both are switched
  // off at the end of this function, and the detail screen turns on the one that fits.
  auto* join = uikit::MakeButton(w, "Join", T(go), "Join", {-220, -830}, {400, 130}, [d] { d->OnJoinGroupButton(); });
  d->joinButton = join->gameObject();
  d->joinButtonText = join->label();
  d->groupSettingButton = uikit::MakeButton(w, "Leave", T(go), "Leave", {-220, -830}, {400, 130}, [d] {
                            d->OnViewGroupSettings();
                          })->gameObject();
  uikit::MakeButton(w, "Back", T(go), "Back", {220, -830}, {400, 130}, [d] { d->Back(); });
  d->joinButton->SetActive(false);
  d->groupSettingButton->SetActive(false);
  go->SetActive(false);
  return d;
}

}  // namespace

CompetitionManager* BuildCompetitionScreen(World& w, HCUIManager* hc, Transform* root) {
  // The controller's object is never hidden, so its requests outlive the screen.
  auto* managerGo = uikit::Node(w, "Competition Manager", root, {0, 0}, {1080, 1920});
  auto* m = managerGo->AddComponent<CompetitionManager>();
  // The builders below write to this component and read from it: the timer must be set before the
  // tabs are built, and the reward popups add themselves to its list.
  Screens& s = *managerGo->AddComponent<Screens>();
  s.manager = m;
  // The screen is a child of the controller's object. Hiding it stops what is below it, while the
  // controller beside it keeps its coroutines running.
  auto* screen = uikit::MakeCanvas(w, "Competition Screen", 45, T(managerGo))->gameObject();
  screen->AddComponent<LeaderboardScreen>()->manager = m;
  m->leaderboard = screen;
  uikit::Panel(w, "Background", T(screen), kScreen, true);
  uikit::Label(w, "Title", T(screen), "Weekly Competition", {0, 860}, {1000, 110}, 68);
  m->timerSprite = uikit::Picture(w, "Timer Badge", T(screen), {-330, 760}, {70, 70}, "loading_icon");
  auto* timerBox = uikit::Node(w, "Timer", T(screen), {60, 760}, {700, 80});
  uikit::Label(w, "Timer Caption", T(timerBox), "Ends in", {-230, 0}, {240, 80}, 44);
  auto* timerText = uikit::Label(w, "Timer Text", T(timerBox), "", {120, 0}, {460, 80}, 48);
  s.timer = timerText->gameObject()->AddComponent<RemainingTimerText>();
  s.timer->timeText = timerText;
  // The whole box is stored, not the label, so the caption "Ends in" disappears together with the
  // time. The text for a week without a competition has the same spot, and UpdateTimeSprite shows
  // one of the two.
  m->timerText = timerBox;
  m->noCompetitionText =
      uikit::Label(w, "No Competition Text", T(screen), "The last week's results", {60, 760}, {700, 80}, 44)
          ->gameObject();
  m->noCompetitionText->SetActive(false);
  // Replaces the default sprite names of the controller. The first one equals the sprite the badge
  // was built with, so the picture is right before UpdateTimeSprite runs for the first time.
  m->competitionTimeSprite = "loading_icon";
  m->noCompetitionSprite = "check_mark";

  m->individualTabButton = uikit::MakeButton(w, "Individual", T(screen), "Individual", {-230, 650}, {420, 110}, [m] {
                             m->ShowTab("individual");
                           })->gameObject();
  m->groupTabButton = uikit::MakeButton(w, "Groups", T(screen), "Groups", {230, 650}, {420, 110}, [m] {
                        m->ShowTab("groups");
                      })->gameObject();
  auto* individualTab = uikit::Node(w, "Individual Tab", T(screen), {0, 0}, {1080, 1920});
  auto* groupTab = uikit::Node(w, "Group Tab", T(screen), {0, 0}, {1080, 1920});
  m->individualTab = individualTab;
  m->groupTab = groupTab;
  uikit::MakeButton(w, "Close", T(screen), "Back", {0, -860}, {360, 110}, [m] { m->Back(); });

  // The detail screen comes first because the search bars and the group rows open it. The search
  // screen follows, since the Join button of the group tab needs its object.
  m->groupDetail = BuildGroupDetail(w, m, T(managerGo));
  m->groupSearch = BuildGroupSearch(w, m, T(managerGo), m->groupDetail);
  m->indivialStanding = BuildIndividualTab(w, m, individualTab, s);
  m->groupStanding = BuildGroupTab(w, m, groupTab, s, m->groupDetail, m->groupSearch->gameObject());
  m->groupDetail->joinGroupPopup = BuildGroupPopup(w, T(managerGo), "Join Group Popup", "Join this group?", "Join now");
  m->groupDetail->leaveGroupPopup =
      BuildGroupPopup(w, T(managerGo), "Leave Group Popup", "Leave this group?", "Leave now");

  m->indivialStanding->topRankedPopup = BuildRewardPopup<TopRankedPopup>(w, s, T(managerGo), "TopRankedPopup", true);
  m->indivialStanding->rankedPopup = BuildRewardPopup<RankedPopup>(w, s, T(managerGo), "RankedPopup", false);
  m->groupStanding->topRankedPopup =
      BuildRewardPopup<GroupTopRankedPopup>(w, s, T(managerGo), "GroupTopRankedPopup", true);
  m->groupStanding->rankedPopup = BuildRewardPopup<GroupRankedPopup>(w, s, T(managerGo), "GroupRankedPopup", false);
  s.individualEnd = BuildGameEndPopup(w, T(managerGo), "Game End Popup", false);
  s.groupEnd = BuildGameEndPopup(w, T(managerGo), "Group Game End Popup", true);
  // The competition's own waiting overlay, up until the standings answer.
  auto* waiting = uikit::Node(w, "Competition Waiting", T(screen), {0, 0}, {1080, 1300});
  waiting->AddComponent<engine::Image>()->color = Color{0.13f, 0.2f, 0.45f, 0.85f};
  uikit::Label(w, "Waiting Text", T(waiting), "Loading the standings...", {0, 0}, {900, 100}, 52);
  m->waitingScreen = waiting;
  // Matches the controller's starting tab, "individual". Opening the screen sets the tabs again
  // through LeaderboardScreen, which also gives the two tab buttons their colors.
  groupTab->SetActive(false);
  screen->SetActive(false);

  // This field receives the screen's object, not the CompetitionManager component. hc is used
  // without a test, so the caller must pass an existing controller.
  hc->competitionManager = screen;
  hc->individualGameEndPopup = s.individualEnd;
  hc->groupGameEndPopup = s.groupEnd;
  // Placed on the object that stays active, because PlayNow hides the screen before it sends the
  // play event that this component listens for.
  managerGo->AddComponent<CompetitionGame>();
  // Registers a plain function that captures nothing, so it holds no pointer into this build, and
  // building the screen again registers the same function under the same name.
  engine::Inspector::Register("competition", CompetitionState);
  return m;
}

}  // namespace Orvane::Common::UI
