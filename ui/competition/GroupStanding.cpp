/*
 * Fetches the group standings and turns the answer into rows, button texts and perhaps a reward
 * popup. OnEnable and CheckCompetition both start FetchData, which hands a successful answer to
 * Process. Process stores the player's group id before it makes rows, because each row compares
 * its own id with it. IndividualStanding also starts this fetch when it offers no popup.
 */
#include "ui/competition/GroupStanding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/CompetitionRequest.h"
#include "ui/competition/GroupRecord.h"
#include "ui/competition/Helper.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/competition/RewardPopups.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using engine::json::Json;

std::string GroupStanding::myGroupID;

namespace {
// The id is static and outlives the panels, so it is registered to be cleared on a static reset.
engine::StaticReset reset([] { GroupStanding::myGroupID.clear(); });

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Gives the object around the text, so that hiding it hides the whole button or label; a text
// without a parent stands for itself.
engine::GameObject* ParentOf(engine::Text* text) {
  if (!text) return nullptr;
  auto* parent = text->gameObject()->transform()->parent();
  return parent ? parent->gameObject() : text->gameObject();
}
}  // namespace

void GroupStanding::OnEnable() {
  if (HCUIManager::IsOfflineVersion) {
    SetShown(ParentOf(joinGroupButtonText), false);
    SetShown(noGroupUI, true);
    return;
  }
  auto* hc = HCUIManager::Instance;
  // With no HCUIManager instance the connection test is skipped and the request is still made.
  if (hc && !hc->IsInternetConnected()) {
    if (manager) manager->Back();
    return;
  }
  SetShown(ParentOf(joinGroupButtonText), false);
  SetShown(noGroupUI, false);
  StartCoroutine(FetchData());
}

// The caller can carry the coroutine while this panel is inactive. FetchData still works on this
// panel, whichever object runs it.
void GroupStanding::CheckCompetition(engine::MonoBehaviour* caller) {
  (caller && caller->isActiveAndEnabled() ? caller : this)->StartCoroutine(FetchData());
}

void GroupStanding::AddToList(engine::GameObject* object) { groupsList.push_back(object); }

engine::Routine GroupStanding::FetchData() {
  // The panel may be destroyed while the request is pending, so after the wait its members are
  // reached through this reference and only once it is found non-null.
  engine::Ref<GroupStanding> self(this);
  CompetitionAnswer answer;
  // The callback writes to `answer` by reference, which holds across the wait because the variable
  // lives in the coroutine's frame.
  auto post = CompetitionRequest::Post(PATH, Json::object(), [&answer](const CompetitionAnswer& a) { answer = a; });
  co_await std::move(post);
  auto* panel = self.get();
  if (!panel) co_return;
  // After a failed request the old rows stay, but the waiting screen is still taken down.
  if (answer.success) panel->Process(answer.text);
  if (panel->manager) panel->manager->ShowWaitingScreen(false);
}

void GroupStanding::ClearRows() {
  for (auto* go : groupsList) {
    if (go) world().Destroy(go);
  }
  groupsList.clear();
}

void GroupStanding::Process(const std::string& text, bool offerRewards) {
  ClearRows();
  auto read = Helper::ReadObject(text);
  // An answer without a competition stops here with the rows already gone. myGroupID keeps its
  // earlier value, as it is written further down.
  if (Helper::IsEmptyAnswer(text) || !read || !Helper::Has(*read, "competition_uuid")) {
    if (!Helper::IsEmptyAnswer(text) && !read) engine::Log::Error("The group standings could not be read");
    lastResult = read ? *read : Json::object();
    SetShown(noGroupUI, true);
    return;
  }
  const Json& result = *read;
  lastResult = result;
  // A missing id gives an empty string, which means no group.
  myGroupID = Helper::TextOf(result, "my_group_uuid");
  const bool hasPosition = Helper::Has(result, "my_group_position");
  const int myPosition = hasPosition ? Helper::IntOf(result, "my_group_position", -1) : -1;
  const Json& list = Helper::ArrayOf(result, "groups");
  for (size_t i = 0; i < list.size() && makeRow; ++i) {
    if (GroupRecord* row = makeRow()) {
      // The index counts from 0 while myPosition counts from 1, so place 1 belongs to index 0.
      row->SetData(static_cast<int>(i), list[i], myPosition);
      AddToList(row->gameObject());
    }
  }
  if (Helper::Has(result, "end_date_time") && remainingTimeText) {
    remainingTimeText->SetEndDate(Helper::TextOf(result, "end_date_time"), "", "");
  }
  if (offerRewards) OfferReward(result);
  if (joinGroupButtonText) joinGroupButtonText->text = myGroupID.empty() ? "Join Group" : "View Groups";
  // Without a boolean here, isCompetition keeps the value of the previous answer.
  if (auto it = result.find("previous_competition"); it != result.end() && it->is_boolean()) {
    isCompetition = !it->get<bool>();
    if (manager) manager->UpdateTimeSprite(isCompetition);
  }
  auto* hc = HCUIManager::Instance;
  SetShown(ParentOf(joinGroupButtonText), isCompetition && hc && hc->isLogIn());
  SetShown(ParentOf(previousPositionText), !isCompetition);
  if (!hasPosition || myGroupID.empty()) {
    if (previousPositionText) previousPositionText->text = "You missed the competition";
  } else {
    if (previousPositionText) previousPositionText->text = "Your group finished " + Helper::ToOrdinal(myPosition);
    // Must follow the row loop, since AppendOwnRow searches the rows for one already marked as the
    // player's.
    AppendOwnRow(result, myPosition);
  }
}

void GroupStanding::AppendOwnRow(const Json& result, int position) {
  for (auto* go : groupsList) {
    auto* row = go ? go->GetComponent<GroupRecord>() : nullptr;
    if (row && row->isMe) return;
  }
  // The player may be placed beyond the listed groups: at place 57 with no marked row, one more
  // row is added with rank 56. An unknown place, -1, adds none.
  if (position < 1 || !makeRow) return;
  Json record = {{"group_name", Helper::TextOf(result, "my_group_name")},
                 {"score", result.contains("score") ? result["score"] : Json(0)},
                 {"reward", result.contains("reward") ? result["reward"] : Json(0)},
                 {"group_uuid", myGroupID}};
  if (GroupRecord* row = makeRow()) {
    row->SetData(position - 1, record, position);
    AddToList(row->gameObject());
  }
}

void GroupStanding::OfferReward(const Json& result) {
  auto p = result.find("is_current_competition_played");
  auto r = result.find("is_redeemed");
  if (p == result.end() || r == result.end() || !p->is_boolean() || !r->is_boolean()) return;
  if (p->get<bool>() || r->get<bool>() || !Helper::Has(result, "my_group_position")) return;
  const int position = Helper::IntOf(result, "my_group_position", 0);
  if (position < 1) return;
  // Places 1 to 3 use the top popup, 4 and beyond the other one.
  RewardPopup* popup = position <= 3 ? topRankedPopup : rankedPopup;
  if (popup) popup->SetData(result);
}

}  // namespace Orvane::Common::UI
