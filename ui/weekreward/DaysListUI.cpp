/*
 * Drives the week-1 task screen in two steps and runs the redemption. UpdateRewardStatus first
 * sets the tiles and badges from a status answer and takes over its redeemed flag; SetRewardStatus
 * then applies the status chosen from that result, so it must come second. A press on redeem
 * starts Redeem, which posts to the service, judges the answer and switches the screen to
 * redeemed. `redeemed_` and `redeeming_` link these paths.
 */
#include "ui/weekreward/DaysListUI.h"

#include <chrono>

#include "common/analytics/EventsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/competition/CompetitionRequest.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

namespace {

engine::WallClock::TimePoint At(int64_t seconds) {
  return engine::WallClock::TimePoint(std::chrono::seconds(seconds));
}

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

bool DaysListUI::UpdateRewardStatus(const engine::json::Json& jo, int64_t creation, int64_t now) {
  // Back to locked alone, so that nothing stays from an earlier answer; the redeemed branch below
  // or SetRewardStatus moves on from here.
  Show(rewardLock, true);
  Show(rewardReady, false);
  Show(rewardComplete, false);
  isAllCompleted = true;
  bool allDone = true;
  for (int i = 0; i < WeekRewardRules::TASKS; ++i) {
    // A missing tile still counts: its state is worked out here from index `i`, so the result
    // covers all seven tasks. A placed tile goes by its own `day`.
    Task* task = tasks[static_cast<size_t>(i)];
    const bool done = task ? task->SetRewardStatus(WeekRewardRules::TaskStatus(jo, i), creation, now)
                           : WeekRewardRules::StateOf(i, creation, now, WeekRewardRules::TaskStatus(jo, i)) ==
                                 WeekRewardRules::TaskState::Complete;
    // `done` is worked out before the `&&`, so the later tiles are still updated after one that
    // isn't done.
    allDone = allDone && done;
  }
  if (auto it = jo.find("reward_name"); it != jo.end() && it->is_string()) rewardName = it->get<std::string>();
  redeemed_ = WeekRewardRules::IsRedeemed(jo);
  if (redeemed_) {
    Show(rewardComplete, true);
    Show(rewardLock, false);
    if (remainingTimerText) remainingTimerText->Stop("REDEEMED");
  }
  // Hidden until SetRewardStatus is called with "ready" for a reward that isn't redeemed.
  Show(redeemButton, false);
  Show(taskGrid, true);
  isAllCompleted = allDone;
  return allDone;
}

// `moment` is the countdown's end in UTC seconds and matters only for "start" and "ready"; an
// unknown status changes nothing.
void DaysListUI::SetRewardStatus(const std::string& status, int64_t moment) {
  if (status == "start") {
    if (titleText) titleText->text = "Complete tasks to unlock\nyour <color=#FBFF35>Week 1 Reward</color>";
    if (remainingTimerText) {
      remainingTimerText->SetEndTime(At(moment), "WEEK 1 REWARD: <color=#11FFFF>READY IN ", "</color>");
    }
  } else if (status == "ready") {
    Show(rewardReady, true);
    Show(rewardLock, false);
    // A redeemed reward offers no redeem.
    Show(redeemButton, !redeemed_);
    if (remainingTimerText) {
      remainingTimerText->SetEndTime(At(moment), "<color=#11FFFF>READY NOW!</color> <color=#FF6B00>",
                                     " LEFT TO REDEEM</color>");
    }
  } else if (status == "missed") {
    if (remainingTimerText) {
      remainingTimerText->Stop("<color=#11FFFF>READY NOW!</color> <color=#FF6B00> 0HRS 0M LEFT TO REDEEM</color>");
    }
  } else if (status == "redeemed") {
    Show(rewardComplete, true);
    Show(redeemButton, false);
    if (remainingTimerText) remainingTimerText->Stop("REDEEMED");
  }
}

// Copies the running countdown's text on each update, so the second label needs no timer of its
// own.
void DaysListUI::Update() {
  if (remainingTimeText2 && remainingTimerText && remainingTimerText->timeText) {
    remainingTimeText2->text = remainingTimerText->timeText->text;
  }
}

void DaysListUI::OnRewardRedeemPress() {
  if (redeeming_ || redeemed_) return;  // a second press while the first is on its way
  StartCoroutine(Redeem());
}

engine::Routine DaysListUI::Redeem() {
  engine::Ref<DaysListUI> self(this);
  redeeming_ = true;
  auto* hc = HCUIManager::Instance;
  if (hc) hc->ShowWaitingScreen(true);
  // The desktop build counts as "android" (the service knows only the two).
  const std::string platform = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? "ios"
                                                                                                         : "android";
  // Lives in the coroutine's frame, so the reference the callback holds stays valid across the
  // wait.
  CompetitionAnswer answer;
  auto post = CompetitionRequest::Post(REDEEM_PATH, {{"platform", platform}},
                                       [&answer](const CompetitionAnswer& a) { answer = a; });
  co_await std::move(post);
  // Looked up again, because the controller may have gone during the wait.
  hc = HCUIManager::Instance;
  if (hc) hc->ShowWaitingScreen(false);
  if (!self.get()) co_return;  // the screen is gone; the service has the answer
  // Cleared before judging, so a failed redemption can be tried again, while a success is held
  // back by `redeemed_`.
  redeeming_ = false;
  engine::Log::Info("Week-1 reward redemption answered " + std::to_string(answer.status));
  auto result = WeekRewardRules::JudgeRedeem(answer.success, answer.status, answer.text);
  if (!result.redeemed) {
    if (hc) hc->ShowMessage("Failed", result.error, "OK", "");
    co_return;
  }
  redeemed_ = true;
  if (rewardIcon2 && rewardIcon) rewardIcon2->sprite = rewardIcon->sprite;
  Show(redeemRewardUI, true);
  Show(redeemButton, false);
  Show(rewardComplete, true);
  if (remainingTimerText) remainingTimerText->Stop("REDEEMED");
  // The flag request belongs to the app controller: it outlives this screen.
  if (hc) hc->StartCoroutine(CompetitionRequest::Post(SHOW_FLAG_PATH, {}, nullptr));
  // The service credited the gift (coins, Tokari or an item); the profile
  // brings the device's balances and items in line with it.
  if (hc && hc->profileAPI) {
    // WeekRewardButton listens to this event and checks the reward status again.
    hc->profileAPI->GetProfile([](const Profile& profile) { HCUIManager::OnProfileLoaded.Invoke(profile); });
  }
  Orvane::Common::Analytics::EventsManager::OnEvent("FTUE-reward-claimed", "reward_name", rewardName);
}

}  // namespace Orvane::Common::UI
