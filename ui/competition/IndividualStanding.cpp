/*
 * Fetches the player standings and rebuilds the rows, the time display and the texts from the
 * answer. OnEnable and CheckCompetition start FetchData, and Process does the rest. When Process
 * offers no reward popup it goes on to the group standings fetch, which fills
 * GroupStanding::myGroupID. The last answer's text is kept, so the rows can be rebuilt without a
 * new request.
 */
#include "ui/competition/IndividualStanding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/CompetitionRequest.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/competition/RewardPopups.h"
#include "ui/competition/UserRecord.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using engine::json::Json;

namespace {
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Acts on the object around the text, or on the text's own object when it has no parent.
void SetParentShown(engine::Text* text, bool shown) {
  if (!text) return;
  auto* parent = text->gameObject()->transform()->parent();
  (parent ? parent->gameObject() : text->gameObject())->SetActive(shown);
}
}  // namespace

void IndividualStanding::MarkOwnRowAgain() {
  // Replays the last answer with rewards off, so the rebuild neither opens a popup nor starts the
  // group request. Before the first answer there is nothing to replay.
  if (!lastText_.empty()) Process(lastText_, /*offerRewards=*/false);
}

void IndividualStanding::OnEnable() {
  // The offline edition has no competitions to show.
  if (HCUIManager::IsOfflineVersion) {
    // No request follows in this branch, so the waiting screen has to be ended here.
    if (manager) manager->ShowWaitingScreen(false);
    SetShown(noCompetitionUI, true);
    if (auto* text = noCompetitionUI ? noCompetitionUI->GetComponent<engine::Text>() : nullptr) {
      text->text = "The weekly competition needs the online game";
    }
    SetShown(PlayButton, false);
    return;
  }
  auto* hc = HCUIManager::Instance;
  if (hc && !hc->IsInternetConnected()) {
    if (manager) manager->Back();
    return;
  }
  SetShown(noCompetitionUI, false);
  StartCoroutine(FetchData());
}

// Runs the fetch on the caller when that is active and enabled, as this panel may not be.
void IndividualStanding::CheckCompetition(engine::MonoBehaviour* caller) {
  (caller && caller->isActiveAndEnabled() ? caller : this)->StartCoroutine(FetchData());
}

void IndividualStanding::AddToList(engine::GameObject* object) { users.push_back(object); }

engine::Routine IndividualStanding::FetchData() {
  // Guards against the panel being destroyed during the wait; the code after it uses `panel`, not
  // `this`.
  engine::Ref<IndividualStanding> self(this);
  CompetitionAnswer answer;
  auto post = CompetitionRequest::Post(PATH, Json::object(), [&answer](const CompetitionAnswer& a) { answer = a; });
  co_await std::move(post);
  auto* panel = self.get();
  if (!panel) co_return;
  // Must come before Process, which may show the waiting screen again for the group request. In
  // the other order this call would hide it while that request is still pending.
  if (panel->manager) panel->manager->ShowWaitingScreen(false);
  // A failure keeps the rows of the last answer; the log has the status.
  if (answer.success) panel->Process(answer.text);
}

void IndividualStanding::ClearRows() {
  for (auto* go : users) {
    if (go) world().Destroy(go);
  }
  users.clear();
}

void IndividualStanding::Process(const std::string& text, bool offerRewards) {
  ClearRows();
  // From MarkOwnRowAgain, `text` is lastText_ itself; assigning a string to itself leaves it
  // unchanged.
  lastText_ = text;
  auto read = Helper::ReadObject(text);
  // The old rows are already gone here, so an unusable answer leaves an empty list and the notice.
  if (Helper::IsEmptyAnswer(text) || !read) {
    if (!Helper::IsEmptyAnswer(text)) engine::Log::Error("The individual standings could not be read");
    lastResult = Json::object();
    SetShown(noCompetitionUI, true);
    return;
  }
  const Json& result = *read;
  lastResult = result;
  // Unlike in GroupStanding::Process, a missing competition shows the notice but does not end the
  // method.
  if (!Helper::Has(result, "competition_uuid")) SetShown(noCompetitionUI, true);
  const bool hasPosition = Helper::Has(result, "my_position");
  // -1 stands for no known place; AppendOwnRow rejects anything below 1.
  const int myPosition = hasPosition ? Helper::IntOf(result, "my_position", -1) : -1;
  const Json& list = Helper::ArrayOf(result, "users");
  for (size_t i = 0; i < list.size() && makeRow; ++i) {
    if (UserRecord* row = makeRow()) {
      row->SetData(static_cast<int>(i), list[i], myPosition);
      AddToList(row->gameObject());
    }
  }
  // Settled before the button, the texts and OfferReward, which all depend on isCompetition. A
  // missing or non-boolean member leaves it unchanged.
  if (auto it = result.find("previous_competition"); it != result.end() && it->is_boolean()) {
    isCompetition = !it->get<bool>();
    if (manager) manager->UpdateTimeSprite(isCompetition);
  }
  SetShown(PlayButton, isCompetition);
  SetParentShown(previousPositionText, !isCompetition);
  // The own row is added only for a finished competition with a place given. While one is running,
  // the text set here is hidden along with its parent.
  if (!hasPosition || isCompetition) {
    if (previousPositionText) previousPositionText->text = "You missed the competition";
  } else {
    if (previousPositionText) previousPositionText->text = "You finished " + Helper::ToOrdinal(myPosition);
    AppendOwnRow(result, myPosition);
  }
  if (Helper::Has(result, "end_date_time") && remainingTimeText) {
    remainingTimeText->SetEndDate(Helper::TextOf(result, "end_date_time"), "", "");
  }
  if (!offerRewards) return;
  // Whenever no popup is offered, the group standings are fetched, so the
  // player's group is known even in the middle of a week.
  if (!OfferReward(result)) {
    // Shown first, so that the group fetch can take it down when it ends. HCUIManager is passed as
    // the caller to carry the coroutine if it is active, since the group panel may be hidden.
    if (manager) manager->ShowWaitingScreen(true);
    if (manager && manager->groupStanding) manager->groupStanding->CheckCompetition(HCUIManager::Instance);
  }
}

void IndividualStanding::AppendOwnRow(const Json& result, int position) {
  for (auto* go : users) {
    auto* row = go ? go->GetComponent<UserRecord>() : nullptr;
    // A row already marked as the player's makes an extra one needless.
    if (row && row->isMe) return;
  }
  // A place below 1 has no row.
  if (position < 1 || !makeRow) return;
  Json record = {{"username", ProfileAPI::profile.username},
                 {"score", result.contains("score") ? result["score"] : Json(0)},
                 {"reward", result.contains("reward") ? result["reward"] : Json(0)},
                 {"userId", ProfileAPI::profile.userId}};
  if (UserRecord* row = makeRow()) {
    // SetData takes a zero-based rank beside the one-based place: place 250 is passed as rank 249
    // and position 250.
    row->SetData(position - 1, record, position);
    AddToList(row->gameObject());
  }
}

// Returns true only when a popup accepted the answer; on false, Process goes on to the group
// standings. Missing or non-boolean flags count as no reward.
bool IndividualStanding::OfferReward(const Json& result) {
  auto p = result.find("is_current_competition_played");
  auto r = result.find("is_redeemed");
  if (p == result.end() || r == result.end() || !p->is_boolean() || !r->is_boolean()) return false;
  const bool played = p->get<bool>(), redeemed = r->get<bool>();
  // An unredeemed reward is due when `played` and isCompetition differ: not played during a
  // running competition, or played in a finished one. Played while it is still running gives
  // false.
  const bool due = (!played && !redeemed && isCompetition) || (played && !redeemed && !isCompetition);
  if (!due || !Helper::Has(result, "my_position")) return false;
  const int position = Helper::IntOf(result, "my_position", 0);
  if (position < 1) return false;
  // Place 3 still gets the top popup, place 4 the other.
  RewardPopup* popup = position <= 3 ? topRankedPopup : rankedPopup;
  return popup && popup->SetData(result);
}

}  // namespace Orvane::Common::UI
