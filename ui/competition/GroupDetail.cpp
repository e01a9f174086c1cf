/*
 * Loads one group's details, lists its members by score and lets the player join or leave the
 * group. SetData picks the group and leads to Load, which resets the view and sends the request;
 * ShowDetails then builds the rows and decides which buttons appear. Join and Leave send their own
 * requests and meet in FinishChange, which updates the shared GroupStanding::myGroupID and loads
 * the details again.
 */
#include "ui/competition/GroupDetail.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/GroupPopup.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"
#include "ui/competition/InfoBar.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using engine::json::Json;

namespace {
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Toggles the object around the text so that whatever sits beside it goes too; a text with no
// parent is toggled itself.
void ShowParent(engine::Text* text, bool shown) {
  if (!text) return;
  auto* parent = text->gameObject()->transform()->parent();
  SetShown(parent ? parent->gameObject() : text->gameObject(), shown);
}
}  // namespace

// Activating the object triggers OnEnable, which loads. An object that is already active gets no
// such call, so Load is called directly, and either way the new id must be stored first.
void GroupDetail::SetData(const std::string& id) {
  groupID = id;
  if (gameObject()->activeSelf()) {
    Load();
  } else {
    gameObject()->SetActive(true);
  }
}

void GroupDetail::OnEnable() { Load(); }

void GroupDetail::Back() { gameObject()->SetActive(false); }

// usersInfoList holds member rows and empty filler bars alike, so this one pass removes both. The
// members array is reset with them to keep the two in step.
void GroupDetail::ClearRows() {
  for (auto* go : usersInfoList) {
    if (go) world().Destroy(go);
  }
  usersInfoList.clear();
  members = Json::array();
}

void GroupDetail::Load() {
  if (groupName) groupName->text = "";
  if (pointsText) pointsText->text = "0 pts";
  if (positionText) positionText->text = "0";
  ShowParent(pointsText, false);
  ShowParent(positionText, false);
  noOfUsers = 0;
  SetShown(joinButton, false);
  SetShown(groupSettingButton, false);
  ClearRows();
  SetShown(loadingGroupDetailText, true);
  state = "loading";
  if (!manager) return;
  // The answer can arrive after this object is gone, so the callbacks hold a Ref and check get()
  // before touching anything.
  engine::Ref<GroupDetail> self(this);
  manager->APICall(
      DETAILS_PATH, {{"group_uuid", groupID}},
      [self](const std::string& text) {
        if (auto* d = self.get()) d->ShowDetails(text);
      },
      [self](const std::string& reason) {
        auto* d = self.get();
        if (!d) return;
        SetShown(d->loadingGroupDetailText, false);
        d->state = "failed";
        if (auto* hc = HCUIManager::Instance) hc->ShowMessage("Failed", reason, "OK", "");
      });
}

void GroupDetail::ShowDetails(const std::string& text) {
  SetShown(loadingGroupDetailText, false);
  ClearRows();
  auto read = Helper::ReadObject(text);
  if (Helper::IsEmptyAnswer(text) || !read) {
    state = "empty";
    return;
  }
  const Json& group = *read;
  state = "shown";
  const std::string name = Helper::TextOf(group, "group_name");
  if (groupName) groupName->text = name;
  if (pointsText) pointsText->text = std::to_string(Helper::IntOf(group, "score")) + " pts";
  const int place = Helper::IntOf(group, "group_position");
  if (positionText) positionText->text = std::to_string(place) + " " + CompetitionManager::GetOrdinalSuffix(place);
  ShowParent(pointsText, true);
  ShowParent(positionText, true);

  Json users = Helper::ArrayOf(group, "users");
  // Best first; equal scores keep the service's order.
  for (size_t pass = 0; pass + 1 < users.size(); ++pass) {
    // Each pass moves the lowest remaining score to the end, so the range shrinks by one. Scores
    // 5, 9, 7 become 9, 7, 5 in the first pass, and the second changes nothing. The strict
    // comparison is what leaves equal scores in place.
    for (size_t i = 0; i + 1 < users.size() - pass; ++i) {
      if (Helper::IntOf(users[i], "score") < Helper::IntOf(users[i + 1], "score")) std::swap(users[i], users[i + 1]);
    }
  }
  for (const auto& user : users) {
    // Recorded before the row is made, so members and noOfUsers count users even when no row can
    // be built.
    members.push_back({{"username", Helper::TextOf(user, "username")}, {"score", Helper::IntOf(user, "score")}});
    ++noOfUsers;
    InfoBar* row = userInfoBar ? userInfoBar() : nullptr;
    if (!row) continue;
    if (row->nameText) row->nameText->text = Helper::TextOf(user, "username");
    if (row->detailText) row->detailText->text = Helper::TextOf(user, "score");
    const std::string id = Helper::TextOf(user, "userId");
    // The empty check keeps a user without an id from matching a profile that has none either.
    if (!id.empty() && id == ProfileAPI::profile.userId && row->background) {
      row->background->sprite = meSprite;
      row->background->color = meColor;
    }
    row->gameObject()->SetActive(true);
    usersInfoList.push_back(row->gameObject());
  }
  while (emptyBar && usersInfoList.size() < static_cast<size_t>(CompetitionManager::MAX_USERS_IN_GROUP)) {
    engine::GameObject* empty = emptyBar();
    // Without a new bar the list stops growing, and the loop would never end.
    if (!empty) break;
    empty->SetActive(true);
    usersInfoList.push_back(empty);
  }
  if (joinButtonText) joinButtonText->text = "Join " + name + " Group";
  // Both ids must be known: no group is nobody's group.
  const bool mine = !groupID.empty() && groupID == GroupStanding::myGroupID;
  SetShown(groupSettingButton, mine);
  auto* hc = HCUIManager::Instance;
  // Joining needs a free place and a player who is in no group at all, not merely in a different
  // one.
  const bool canJoin = !mine && noOfUsers < CompetitionManager::MAX_USERS_IN_GROUP && GroupStanding::myGroupID.empty();
  SetShown(joinButton, canJoin && hc && hc->isLogIn());
}

// Success is an empty JSON object, whitespace aside: "{ }" followed by a newline reduces to "{}"
// and passes, while an empty text or an object with an "error" field does not.
bool GroupDetail::IsDone(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') kept += c;
  }
  return kept == "{}";
}

void GroupDetail::OnJoinGroupButton() {
  if (joinGroupPopup) joinGroupPopup->SetData(groupName ? groupName->text : std::string(), [this] { Join(); });
}

void GroupDetail::OnViewGroupSettings() {
  if (leaveGroupPopup) leaveGroupPopup->SetData(groupName ? groupName->text : std::string(), [this] { Leave(); });
}

void GroupDetail::Join() {
  if (auto* hc = HCUIManager::Instance) hc->ShowWaitingScreen(true);
  engine::Ref<GroupDetail> self(this);
  if (!manager) return;
  manager->APICall(
      JOIN_PATH, {{"group_uuid", groupID}},
      [self](const std::string& text) {
        if (auto* d = self.get()) d->FinishChange(text, /*joining=*/true);
      },
      [self](const std::string& reason) {
        auto* d = self.get();
        if (auto* hc = HCUIManager::Instance) hc->ShowMessage("Failed", reason, "OK", "");
        if (d && d->joinGroupPopup) d->joinGroupPopup->Close();
      });
}

void GroupDetail::Leave() {
  if (auto* hc = HCUIManager::Instance) hc->ShowWaitingScreen(true);
  engine::Ref<GroupDetail> self(this);
  if (!manager) return;
  manager->APICall(
      EXIT_PATH, {{"group_uuid", groupID}},
      [self](const std::string& text) {
        if (auto* d = self.get()) d->FinishChange(text, /*joining=*/false);
      },
      [self](const std::string& reason) {
        auto* d = self.get();
        if (auto* hc = HCUIManager::Instance) hc->ShowMessage("Failed", reason, "OK", "");
        if (d && d->leaveGroupPopup) d->leaveGroupPopup->Close();
      });
}

void GroupDetail::FinishChange(const std::string& text, bool joining) {
  auto* hc = HCUIManager::Instance;
  if (hc) hc->ShowWaitingScreen(false);
  GroupPopup* popup = joining ? joinGroupPopup : leaveGroupPopup;
  if (IsDone(text)) {
    // Set before Load, because ShowDetails compares this id with groupID to choose the buttons.
    // After a join they match and the settings button appears; after leaving the id is empty, so
    // the join button can return.
    GroupStanding::myGroupID = joining ? groupID : std::string();
    if (hc) hc->ShowMessage("Success", joining ? "Group joined successfully" : "Group left successfully", "OK", "");
    Load();
    if (manager && manager->groupStanding) manager->groupStanding->CheckCompetition(hc);
  } else {
    auto body = Helper::ReadObject(text);
    // The service's own error text is preferred, with a fixed message when the body can't be read
    // or names no error.
    std::string reason = body ? Helper::TextOf(*body, "error") : std::string();
    if (reason.empty()) reason = joining ? "Unable to join" : "Unable to exit the group";
    if (hc) hc->ShowMessage("Failed", reason, "OK", "");
  }
  if (popup) popup->Close();
}

}  // namespace Orvane::Common::UI
