// The week-1 reward in the menu: the button's status and countdown, the
// seven-day list, redeeming, the missed screen and what fails on the way.
#include <gtest/gtest.h>

#include <chrono>

#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/script/Inspector.h"
#include "engine/ui/Text.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/shell/MainMenuUI.h"
#include "ui/shell/PopupUI.h"
#include "ui/weekreward/WeekRewardRules.h"

namespace {

using engine::ScriptedTransport;
using Answer = ScriptedTransport::Answer;
using Json = nlohmann::ordered_json;
using namespace Orvane::Common::UI;

// Serves as the configured base address and as the prefix in Reply and Requests, so queued answers
// and counted requests are matched on the whole URL.
const std::string kBackend = "http://backend.test";
// The second the reward week is counted from: kC + 2 * kDay + kHour is one hour into its third
// day.
constexpr int64_t kC = 1798000000;
constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;

class WeekRewardScreensTest : public shell_test::ShellTest {
 protected:
  // The base address and the scripted transport are in place before EnterMenu, so what the menu
  // requests goes to the script and not to a network. The registered token and the profile's flag
  // follow, because the button is offered to a registered player whose profile has the flag set.
  void SetUp() override {
    ShellTest::SetUp();
    engine::Settings::Set("/backend/baseUrl", kBackend);
    transport = std::make_shared<ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
    engine::Log::SetStderr(false);
    EnterMenu();
    Orvane::Common::Authentication::AuthenticationToken token;
    token.accessToken = "access-1";
    token.refreshToken = "refresh-1";
    token.isRegisteredUser = true;
    hc()->userAuthenticationToken->SetToken(token);
    ProfileAPI::profileJO = Json{{"show_onboarding_reward", true}, {"creationTime", kC}};
  }
  // The wall clock is shared by the whole process, so it returns to real time here and not at the
  // end of a test, where a failed ASSERT would skip it and leave manual time to the next one.
  void TearDown() override {
    engine::WallClock::UseRealClock();
    ShellTest::TearDown();
  }

  // Builds the service's status answer with the first doneTasks days completed: 2 marks days 0 and
  // 1 completed and days 2 to 6 incomplete.
  static Json StatusAnswer(int doneTasks, bool redeemed = false, Json creation = kC) {
    Json j = Json::object();
    for (int d = 0; d < WeekRewardRules::TASKS; ++d) {
      j[WeekRewardRules::TASK_KEYS[static_cast<size_t>(d)]] =
          d < doneTasks ? "tasks.status.completed" : "tasks.status.incomplete";
    }
    j["reward"] = {{"imageUrl", "http://backend.test/onboarding/pictures/coin-chest.png"}};
    j["reward_name"] = "Coin Chest";
    j["is_redeemed"] = redeemed;
    // A null creation leaves the field out of the answer instead of sending a null.
    if (!creation.is_null()) j["creationTime"] = creation;
    return j;
  }
  // Takes an absolute second, so tests pass kC plus an offset.
  void At(int64_t seconds) {
    engine::WallClock::StartManual(engine::WallClock::TimePoint(std::chrono::seconds(seconds)));
  }
  // Queues an answer for a later POST, so it has to run before the click or call that sends the
  // request.
  void Reply(const std::string& path, Answer a) { transport->EnqueuePost(kBackend + path, a); }
  // Shows the menu's button, which asks for the status.
  void ShowButton(const Json& status) {
    Reply("/get-onboarding-reward-status", Answer::Json(status.dump()));
    hc()->mainMenuUI->UpdateRewardButtonStatus();
    // Leaves frames for the request and its answer, so the caller can read the outcome straight
    // away.
    Frames(3);
  }
  // Counts requests as they were sent, whether or not a test queued an answer for them.
  int Requests(const std::string& path) {
    int n = 0;
    for (const auto& r : transport->requests()) n += r.url == kBackend + path;
    return n;
  }
  // Takes a new snapshot at each call; a copy kept in a variable does not follow later clicks.
  Json State() { return engine::Inspector::Snapshot()["week1"]; }

  std::shared_ptr<ScriptedTransport> transport;
};

TEST_F(WeekRewardScreensTest, TheButtonCountsDownTheWeekAndTheTilesFollowTheirDays) {
  At(kC + 2 * kDay + kHour);
  ShowButton(StatusAnswer(2));
  Json s = State();
  EXPECT_EQ(s["buttonShown"], true);
  EXPECT_EQ(s["status"], "start");
  // Just the start of the text is compared, so what follows the hours may vary.
  EXPECT_EQ(s["countdown"].get<std::string>().rfind("<color=#11FFFF>READY IN: 4D 22H", 0), 0u) << s.dump();
  // Two tasks are done, and the third day has begun, so index 2 is open; the later days stay
  // locked until their time comes.
  const char* expected[] = {"complete", "complete", "ready", "locked", "locked", "locked", "locked"};
  ASSERT_EQ(s["tasks"].size(), 7u);
  for (int d = 0; d < 7; ++d) EXPECT_EQ(s["tasks"][d]["state"], expected[d]) << "day " << d;
  EXPECT_EQ(s["tasks"][6]["key"], "onboarding.task.weekly_competition_svl");

  // A locked tile opens nothing; an open one shows its day from 1.
  Reply("/get-onboarding-reward-status", Answer::Json(StatusAnswer(2).dump()));
  // Opening the list asks for the status again, so it needs a queued answer of its own besides the
  // one ShowButton used.
  ASSERT_TRUE(Click("Week Reward"));
  Frames(3);
  EXPECT_EQ(State()["listShown"], true);
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());
  ASSERT_TRUE(Click("Day 1"));
  // The snapshot counts days from 0, while the tile and the title count from 1.
  EXPECT_EQ(State()["detail"]["day"], 0);
  EXPECT_EQ(State()["detail"]["title"].get<std::string>().rfind("<size=50>Task - Day 1:</size>\n", 0), 0u);
  ASSERT_TRUE(Click("Got it"));
  EXPECT_EQ(State()["detail"]["shown"], false);
  // Day 4 is index 3, still locked at this hour. The click itself must succeed; what is checked is
  // that no detail opens.
  ASSERT_TRUE(Click("Day 4"));
  EXPECT_EQ(State()["detail"]["shown"], false) << "a locked tile opens nothing";
}

TEST_F(WeekRewardScreensTest, AllTasksDoneRedeemOnceAndShowRedeemed) {
  // One hour past the seventh day: with seven tasks done the status is ready, while six done at
  // the same moment count as missed in a later test.
  At(kC + 7 * kDay + kHour);
  ShowButton(StatusAnswer(7));
  EXPECT_EQ(State()["status"], "ready");
  Reply("/get-onboarding-reward-status", Answer::Json(StatusAnswer(7).dump()));
  ASSERT_TRUE(Click("Week Reward"));
  Frames(3);
  ASSERT_EQ(State()["redeemShown"], true);
  // There is no error field in this answer, and that makes it a success.
  Reply("/redeem-onboarding-reward", Answer::Json(Json{{"message", "Reward redeemed"}, {"coins", 500}}.dump()));
  ASSERT_TRUE(Click("Redeem"));
  Frames(3);
  Json s = State();
  EXPECT_EQ(s["redeemedShown"], true);
  EXPECT_EQ(s["redeemShown"], false);
  EXPECT_EQ(s["listCountdown"], "REDEEMED");
  // A successful redemption tells the service once to stop offering the reward. No answer is
  // queued for this request, yet it is counted.
  EXPECT_EQ(Requests("/update-show-onboarding-reward-flag"), 1);
  Json body;
  for (const auto& r : transport->requests()) {
    if (r.url == kBackend + "/update-show-onboarding-reward-flag") body = Json::parse(r.body, nullptr, false);
  }
  EXPECT_EQ(body.value("token", ""), "access-1");

  // Next time (the menu shown again) the service says redeemed: the button
  // hides, no redeem is offered.
  hc()->mainMenuUI->weekRewardButton->SetActive(false);
  // The same moment and the same seven tasks as before, so the changed outcome comes from the
  // redeemed field alone.
  ShowButton(StatusAnswer(7, /*redeemed=*/true));
  s = State();
  EXPECT_EQ(s["buttonShown"], false);
  EXPECT_EQ(s["status"], "redeemed");
  EXPECT_EQ(s["redeemShown"], false);
}

TEST_F(WeekRewardScreensTest, AFailedRedemptionShowsTheServicesErrorEvenWithA200) {
  At(kC + 7 * kDay + kHour);
  ShowButton(StatusAnswer(7));
  Reply("/get-onboarding-reward-status", Answer::Json(StatusAnswer(7).dump()));
  ASSERT_TRUE(Click("Week Reward"));
  Frames(3);
  // Answered with the default success code, so the error field alone has to turn this into a
  // failure.
  Reply("/redeem-onboarding-reward", Answer::Json(Json{{"error", "You have redeemed this reward already."}}.dump()));
  ASSERT_TRUE(Click("Redeem"));
  Frames(3);
  EXPECT_EQ(hc()->popupUI->titleText->text, "Failed");
  EXPECT_EQ(hc()->popupUI->messageText->text, "You have redeemed this reward already.");
  EXPECT_EQ(State()["redeemedShown"], false);
  // The flag must not go out after a failure, or the offer would be ended without a redemption.
  EXPECT_EQ(Requests("/update-show-onboarding-reward-flag"), 0);
}

TEST_F(WeekRewardScreensTest, AMissedRewardShowsTheMissedScreenAndSendsTheFlag) {
  At(kC + 7 * kDay + kHour);
  ShowButton(StatusAnswer(6));
  EXPECT_EQ(State()["status"], "missed");
  EXPECT_EQ(State()["countdown"], "<color=#FF6B00>0HRS 0M LEFT TO REDEEM</color>");
  // No further status answer is queued: the missed status the button already holds is enough to
  // open the missed screen in place of the list.
  ASSERT_TRUE(Click("Week Reward"));
  Frames(2);
  Json s = State();
  EXPECT_EQ(s["missedShown"], true);
  EXPECT_EQ(s["listShown"], false);
  EXPECT_EQ(s["buttonShown"], false);
  EXPECT_EQ(Requests("/update-show-onboarding-reward-flag"), 1);
}

TEST_F(WeekRewardScreensTest, AMissingCreationTimeChangesNothingAndSendsNoFlag) {
  // The creation time is absent from both the profile here and the answer below, so there is no
  // week to measure. Thirty days on, a start guessed as kC would wrongly give missed.
  ProfileAPI::profileJO = Json{{"show_onboarding_reward", true}};
  At(kC + 30 * kDay);
  ShowButton(StatusAnswer(0, false, nullptr));
  // Without a start the status stays empty, which is neither start nor missed.
  EXPECT_EQ(State()["status"], "");
  Reply("/get-onboarding-reward-status", Answer::Json(StatusAnswer(0, false, nullptr).dump()));
  ASSERT_TRUE(Click("Week Reward"));
  Frames(3);
  EXPECT_EQ(State()["missedShown"], false);
  EXPECT_EQ(Requests("/update-show-onboarding-reward-flag"), 0);
}

TEST_F(WeekRewardScreensTest, AFailedCheckLeavesNoEmptyScreenAndNoOtherOverlayHidden) {
  At(kC + kDay);
  ShowButton(StatusAnswer(1));
  // Another request's overlay stays through a failed check on focus.
  hc()->ShowWaitingScreen(true);
  // The exchange completes but carries status 500, so this is a service failure and not a lost
  // connection.
  Reply("/get-onboarding-reward-status", Answer{engine::TransportOutcome::Completed, 500, "", {}, "", 0});
  hc()->mainMenuUI->weekRewardButton->SetActive(false);
  // Turning the button off and on again sets off its status check without a click.
  hc()->mainMenuUI->weekRewardButton->SetActive(true);
  Frames(3);
  // The check may take down just an overlay it put up itself; this one belongs to another request.
  EXPECT_TRUE(hc()->waitingScreen->activeSelf());
  hc()->ShowWaitingScreen(false);

  Reply("/get-onboarding-reward-status", Answer{engine::TransportOutcome::Completed, 500, "", {}, "", 0});
  // This time the player asked, so the failure is shown in a popup, and neither the list nor the
  // waiting overlay may stay behind.
  ASSERT_TRUE(Click("Week Reward"));
  Frames(3);
  EXPECT_EQ(State()["listShown"], false);
  EXPECT_FALSE(hc()->waitingScreen->activeSelf());
  EXPECT_EQ(hc()->popupUI->titleText->text, "Network Error");
}

TEST_F(WeekRewardScreensTest, TheButtonHidesWithoutTheProfilesFlagOrARegisteredPlayer) {
  // A flag set to false and a flag left out altogether, tried next, must both hide the button.
  ProfileAPI::profileJO = Json{{"show_onboarding_reward", false}, {"creationTime", kC}};
  hc()->mainMenuUI->UpdateRewardButtonStatus();
  EXPECT_EQ(State()["buttonShown"], false);
  ProfileAPI::profileJO = Json{{"creationTime", kC}};
  hc()->mainMenuUI->UpdateRewardButtonStatus();
  EXPECT_EQ(State()["buttonShown"], false);
  // The decision is made from local data, before a request is sent.
  EXPECT_EQ(Requests("/get-onboarding-reward-status"), 0);
}

TEST_F(WeekRewardScreensTest, ACompetitionRaceReportsItsTaskWhileTheRewardIsOffered) {
  // SetUp has registered the player and set the profile's flag, and both are needed for the report
  // to go out.
  hc()->OnCompetitionGameEnd(30);
  Frames(2);
  ASSERT_EQ(Requests("/report-onboarding-task"), 1);
  for (const auto& r : transport->requests()) {
    if (r.url != kBackend + "/report-onboarding-task") continue;
    const Json body = Json::parse(r.body, nullptr, false);
    EXPECT_EQ(body.value("task", ""), "onboarding.task.weekly_competition_svl");
    EXPECT_EQ(body.value("token", ""), "access-1");
  }
  ProfileAPI::profileJO = Json{{"show_onboarding_reward", false}};
  hc()->OnCompetitionGameEnd(30);
  Frames(2);
  // Still the one request from the first race: with the flag off, the second race adds none.
  EXPECT_EQ(Requests("/report-onboarding-task"), 1);
}

}  // namespace
