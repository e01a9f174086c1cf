/*
 * Keeps the menu's reward button in step with the service and opens the week-1 screens. A profile
 * load, enabling, regained focus or a press can lead to Check, which posts the status request;
 * Apply reads the answer, updates the list's tiles, lets WeekRewardRules::Decide choose a status
 * and passes it to SetRewardStatus, which sets this button and then the list. Requests run on the
 * app controller, while a Ref tells Check whether the button still exists. `rewardMissed` carries
 * a missed week from an answer to the next press.
 */
#include "ui/weekreward/WeekRewardButton.h"

#include <chrono>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/competition/CompetitionRequest.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/weekreward/DaysListUI.h"
#include "ui/weekreward/RewardPicture.h"
#include "ui/weekreward/WeekRewardRules.h"
#include "ui/weekreward/WeekTaskReport.h"

namespace Orvane::Common::UI {

namespace {

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// Whole seconds, rounded down, to match the unit of the week's start and its windows.
int64_t NowSeconds() {
  return static_cast<int64_t>(std::floor(engine::WallClock::ToUnixSeconds(engine::WallClock::Now())));
}

engine::WallClock::TimePoint At(int64_t seconds) {
  return engine::WallClock::TimePoint(std::chrono::seconds(seconds));
}

}  // namespace

void WeekRewardButton::Start() {
  if (auto* hc = HCUIManager::Instance) {
    // Registered under `this`, the key by which OnDestroy and OnLogout remove it.
    HCUIManager::OnProfileLoaded.AddListener(this, [this](const Profile&) { CheckRewardStatus(); });
    hc->OnLogout.AddListener(this, [this] { OnLogout(); });
    listening_ = true;
  }
}

void WeekRewardButton::OnDestroy() {
  HCUIManager::OnProfileLoaded.RemoveListener(this);
  if (auto* hc = HCUIManager::Instance) hc->OnLogout.RemoveListener(this);
}

void WeekRewardButton::OnEnable() { CheckRewardStatus(); }

void WeekRewardButton::OnApplicationFocus(bool hasFocus) {
  engine::Log::Info(std::string("Week-1 reward: focus ") + (hasFocus ? "true" : "false"));
  // A window may have closed while the app was away, and the status is decided anew only when an
  // answer comes in.
  if (hasFocus) CheckRewardStatus();
}

void WeekRewardButton::OnLogout() {
  auto* hc = HCUIManager::Instance;
  const std::string placeHolder = hc ? hc->placeHolder : std::string();
  // The placeholder takes the place of the old account's reward, so RewardPicture::Load no longer
  // finds that picture already shown.
  if (rewardIcon) rewardIcon->sprite = placeHolder;
  if (rewardIcon2) rewardIcon2->sprite = placeHolder;
  HCUIManager::OnProfileLoaded.RemoveListener(this);
  listening_ = false;
  WeekTaskReport::Forget();
}

void WeekRewardButton::CheckRewardStatus(std::function<void()> callback) {
  // The request runs on the app controller, so it outlives the button's hiding.
  auto* hc = HCUIManager::Instance;
  if (!hc) return;
  // A task report lost earlier gets another chance while its day may still run.
  WeekTaskReport::Retry();
  hc->StartCoroutine(Check(std::move(callback), /*ownOverlay=*/false, /*fromPress=*/false));
}

// `callback` runs only after a successful request and while the button lives; a failure leaves the
// shown status as it was, and only a press reports it on screen.
engine::Routine WeekRewardButton::Check(std::function<void()> callback, bool ownOverlay, bool fromPress) {
  engine::Ref<WeekRewardButton> self(this);
  // A "missed" answer sets this again in SetRewardStatus.
  rewardMissed = false;
  CompetitionAnswer answer;
  auto post = CompetitionRequest::Post(STATUS_PATH, engine::json::Json::object(),
                                       [&answer](const CompetitionAnswer& a) { answer = a; });
  co_await std::move(post);
  auto* hc = HCUIManager::Instance;
  auto* button = self.get();
  if (!answer.success) {
    engine::Log::Error("Week-1 reward status failed with status " + std::to_string(answer.status));
    // Only the overlay this check showed: another request's stays.
    if (ownOverlay && hc) hc->ShowWaitingScreen(false);
    if (fromPress && button) {
      Show(button->ftue, false);
      if (hc) hc->ShowMessage("Network Error", "Check your internet connection", "OK", "");
    }
    co_return;
  }
  // The callback from OnPress uses the button's raw pointer, so it must not run once the button is
  // gone.
  if (!button) co_return;
  // A body that isn't JSON parses to a discarded value, which Apply ignores as no object; the
  // callback runs all the same.
  const auto jo = engine::json::Json::parse(answer.text, nullptr, /*allow_exceptions=*/false);
  button->Apply(jo, NowSeconds());
  if (callback) callback();
}

bool WeekRewardButton::Apply(const engine::json::Json& jo, int64_t now) {
  if (!jo.is_object() || !jo.contains("reward")) return false;
  RewardPicture::Load(jo, rewardIcon);
  // The service tells the week's start (registration); an older one only
  // has the profile's creation moment.
  auto creation = WeekRewardRules::CreationTime(jo);
  if (!creation) creation = WeekRewardRules::CreationTime(ProfileAPI::profileJO);
  const bool redeemed = WeekRewardRules::IsRedeemed(jo);
  bool allDone = false;
  // Must come before Decide, which needs to know whether all tasks are done; with no known start
  // the tiles stay as they are and `allDone` stays false.
  if (creation && daysListUI) allDone = daysListUI->UpdateRewardStatus(jo, *creation, now);
  const auto decision = WeekRewardRules::Decide(creation, now, allDone, redeemed);
  if (decision.status.empty()) return true;  // not started: nothing changes
  SetRewardStatus(decision.status, decision.moment);
  return true;
}

void WeekRewardButton::SetRewardStatus(const std::string& status, int64_t moment) {
  status_ = status;
  moment_ = moment;
  if (status == "start") {
    if (titleText) titleText->text = "WEEK 1 REWARD";
    if (remainingTimerText) remainingTimerText->SetEndTime(At(moment), "<color=#11FFFF>READY IN: ", "</color>");
    Show(ready, false);
    Show(locked, true);
  } else if (status == "ready") {
    if (titleText) titleText->text = "REWARD UNLOCKED";
    if (remainingTimerText) remainingTimerText->SetEndTime(At(moment), "<color=#FF6B00>", " LEFT TO REDEEM</color>");
    Show(ready, true);
    Show(locked, false);
  } else if (status == "missed") {
    if (titleText) titleText->text = "WEEK 1 REWARD";
    if (remainingTimerText) remainingTimerText->Stop("<color=#FF6B00>0HRS 0M LEFT TO REDEEM</color>");
    Show(ready, false);
    Show(locked, true);
    rewardMissed = true;
  } else {
    // A redeemed reward (or any other) hides the button.
    gameObject()->SetActive(false);
  }
  if (daysListUI) daysListUI->SetRewardStatus(status, moment);
}

void WeekRewardButton::OnPress() {
  // Parent of the list and the missed screen, so it has to be active before either can show.
  Show(ftue, true);
  auto* hc = HCUIManager::Instance;
  // The missed week is already known from the last answer, so its screen opens without asking for
  // the status again.
  if (rewardMissed) {
    if (rewardIcon2 && rewardIcon) rewardIcon2->sprite = rewardIcon->sprite;
    Show(missedReward, true);
    if (daysListUI) daysListUI->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
    // The service decides by its own clock whether the reward is over.
    if (hc) hc->StartCoroutine(CompetitionRequest::Post(SHOW_FLAG_PATH, engine::json::Json::object(), nullptr));
    return;
  }
  if (!hc) return;
  Show(missedReward, false);
  hc->ShowWaitingScreen(true);
  // The callback opens the list once the answer has been applied; on failure Check hides the
  // overlay and `ftue`.
  hc->StartCoroutine(Check(
      [this, hc] {
        if (daysListUI) {
          daysListUI->gameObject()->SetActive(true);
          if (daysListUI->taskGrid) daysListUI->taskGrid->SetActive(true);
        }
        hc->ShowWaitingScreen(false);
      },
      /*ownOverlay=*/true, /*fromPress=*/true));
}

void WeekRewardButton::RemoveRewardButton() {
  gameObject()->SetActive(false);
  Show(ftue, false);
}

void WeekRewardButton::SetRewardReady() {
  // A missed week wins: the button stays locked even when asked to show ready.
  if (rewardMissed) {
    RewardNotReady();
    return;
  }
  if (titleText) titleText->text = "REWARD UNLOCKED";
  Show(ready, true);
  Show(locked, false);
}

void WeekRewardButton::RewardNotReady() {
  if (titleText) titleText->text = "WEEK 1 REWARD";
  Show(ready, false);
  Show(locked, true);
  if (daysListUI) daysListUI->isAllCompleted = false;
}

}  // namespace Orvane::Common::UI
