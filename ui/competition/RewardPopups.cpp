/*
 * Fills a reward popup from a standings result, then claims the reward over the network and
 * animates the new balance. SetData decides whether the popup shows; RedeemNow starts Redeem,
 * which posts, stores the balance and passes the amount through Claimed to CountUp. The stored
 * balance is shared with the rest of the app, so it is written before any animation. After an
 * individual claim is counted up or refused, AfterCountUp moves on to the group standings.
 */
#include "ui/competition/RewardPopups.h"

#include <algorithm>

#include "common/analytics/EventsManager.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/competition/CompetitionManager.h"
#include "ui/competition/CompetitionRequest.h"
#include "ui/competition/GroupStanding.h"
#include "ui/competition/Helper.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

using engine::json::Json;
using Orvane::Common::PersistentStorage::PrefsManager;

namespace {
constexpr int kMembersPerGroup = 20;  // the group size limit: a member's share
}

bool RewardPopup::SetData(const Json& jo) {
  if (Helper::IntOf(jo, "score", 0) <= 0) return false;
  // Individual and group results carry the place under different keys. An absent place falls back
  // to 0 and is rejected below, before any field of the popup has changed.
  const int place = Helper::IntOf(jo, isGroup() ? "my_group_position" : "my_position", 0);
  if (place < 1) return false;
  position = place;
  const int reward = Helper::IntOf(jo, "reward", 0);
  // A group reward is shown as one member's share, with the remainder dropped: 1010 shows as 50.
  // The claim itself does not use this number.
  const int shownReward = isGroup() ? reward / kMembersPerGroup : reward;
  for (size_t i = 0; i < rankedPosition.size(); ++i) {
    if (rankedPosition[i]) rankedPosition[i]->SetActive(static_cast<int>(i) == place - 1);
  }
  if (positionText) positionText->text = Helper::ToOrdinal(place);
  if (usernameText) {
    usernameText->text = kind_ == Kind::GroupTop ? Helper::TextOf(jo, "my_group_name") : ProfileAPI::profile.username;
  }
  if (rewardText) rewardText->text = std::to_string(shownReward) + " TOKARI";
  gifIndex = -1;
  if ((kind_ == Kind::Ranked || kind_ == Kind::GroupRanked) && !rewardSprites.empty()) {
    // The place is held to the last sprite. With five sprites, place 2 takes index 2 and place 50
    // takes index 4.
    gifIndex = std::min(place, static_cast<int>(rewardSprites.size()) - 1);
    if (rewardImage) rewardImage->sprite = rewardSprites[static_cast<size_t>(gifIndex)];
  }
  if (scoreText) scoreText->text = Helper::TextOf(jo, "score") + " pts";
  if (countUpText) countUpText->text = std::to_string(PrefsManager::Tokari());
  lastClaim.clear();
  gameObject()->SetActive(true);
  return true;
}

void RewardPopup::RedeemNow() {
  // On the app controller: a claim the service has answered is stored even
  // when the popup is hidden meanwhile.
  auto* hc = HCUIManager::Instance;
  engine::MonoBehaviour* host = hc && hc->isActiveAndEnabled() ? static_cast<engine::MonoBehaviour*>(hc) : this;
  host->StartCoroutine(Redeem());
}

engine::Routine RewardPopup::Redeem() {
  // The popup may be destroyed while the request is out. Its kind is therefore copied before the
  // wait, and its members are reached afterwards only through this reference.
  engine::Ref<RewardPopup> self(this);
  const bool group = isGroup();
  auto* hc = HCUIManager::Instance;
  if (hc) hc->ShowWaitingScreen(true);
  CompetitionAnswer answer;
  auto post = CompetitionRequest::Post(group ? GROUP_PATH : INDIVIDUAL_PATH, Json::object(),
                                       [&answer](const CompetitionAnswer& a) { answer = a; });
  co_await std::move(post);
  // The controller is looked up again, since the pointer taken before the wait may no longer be
  // valid.
  hc = HCUIManager::Instance;
  if (hc) hc->ShowWaitingScreen(false);
  auto body = Helper::ReadObject(answer.text);
  // The balance the service sends (also with "claimed already") is the
  // truth, and is kept even when the popup has gone meanwhile.
  const bool balanceSent = body && body->contains("tokari") && (*body)["tokari"].is_number_integer();
  if (balanceSent) PrefsManager::SetTokari((*body)["tokari"].get<int>());
  const bool refused = !answer.success || !body || body->contains("error");
  const char* key = group ? "reward_claimed_tokari" : "reward";
  // An answer can succeed without an amount. Only an integer under the key for this kind of claim
  // counts as one, and that decides between the count-up and the plain message below.
  const bool hasAmount = !refused && body->contains(key) && (*body)[key].is_number_integer();
  const int amount = hasAmount ? (*body)[key].get<int>() : 0;
  // Without a balance in the answer, the amount is added here, once.
  if (hasAmount && !balanceSent) PrefsManager::AddTokari(amount);
  auto* popup = self.get();
  if (!popup) co_return;
  if (refused) {
    popup->lastClaim = "failed";
    if (hc) hc->ShowMessage("Failed", CompetitionRequest::ErrorText(answer, "Failed to redeem"), "OK", "");
    popup->gameObject()->SetActive(false);
    if (!group) popup->AfterCountUp();  // the group reward may still wait
    co_return;
  }
  if (!hasAmount) {
    popup->lastClaim = "claimed before";
    if (hc) hc->ShowMessage("Success", "Tokari calimed", "OK", "");
    popup->gameObject()->SetActive(false);
    co_return;
  }
  popup->Claimed(amount);
}

void RewardPopup::Claimed(int amount) {
  // The balance already includes the amount here, whether the service sent it or Redeem added it.
  // With 500 stored and 50 claimed, the text runs from 450 to 500.
  const int after = PrefsManager::Tokari();
  lastClaim = "claimed " + std::to_string(amount);
  Analytics::EventsManager::OnEvent("competition-reward-claimed",
                                    std::string(isGroup() ? "group_position" : "individual_position"),
                                    std::to_string(position));
  // The count-up runs on the app controller, so hiding the screen does not stop it.
  auto* host = HCUIManager::Instance;
  engine::MonoBehaviour* runner = host && host->isActiveAndEnabled() ? static_cast<engine::MonoBehaviour*>(host) : this;
  runner->StartCoroutine(CountUp(after - amount, after));
}

engine::Routine RewardPopup::CountUp(int from, int to) {
  engine::Ref<RewardPopup> self(this);
  float elapsed = 0;
  while (elapsed < kCountUpSeconds) {
    // The reference is checked on each pass because the popup can go during any frame. Ending
    // early loses only the animation.
    auto* popup = self.get();
    if (!popup) co_return;  // the balance is stored already
    const float share = elapsed / kCountUpSeconds;
    // The fraction is cut off: from 450 to 500, 0.6 of 1.2 seconds shows 475. The exact end value
    // is written after the loop, since the last frame rarely lands on it.
    if (popup->countUpText) popup->countUpText->text = std::to_string(from + static_cast<int>((to - from) * share));
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  if (auto* popup = self.get()) {
    if (popup->countUpText) popup->countUpText->text = std::to_string(to);
    popup->gameObject()->SetActive(false);
    popup->AfterCountUp();
  }
}

// A group claim ends the chain here, which keeps a finished group reward from starting another
// group check.
void RewardPopup::AfterCountUp() {
  if (isGroup()) return;
  // After the individual reward, a group reward may be offered next.
  auto* hc = HCUIManager::Instance;
  auto* manager = CompetitionManager::Instance;
  if (!manager || !manager->groupStanding) return;
  manager->ShowWaitingScreen(true);
  manager->groupStanding->CheckCompetition(hc);
}

}  // namespace Orvane::Common::UI
