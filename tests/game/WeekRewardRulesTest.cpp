// The week-1 reward's rules on the device and the countdown that can stop.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/WallClock.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "ui/competition/RemainingTimerText.h"
#include "ui/weekreward/WeekRewardRules.h"

namespace {

using Orvane::Common::UI::RemainingTimerText;
using Rules = Orvane::Common::UI::WeekRewardRules;
using Json = engine::json::Json;
using State = Rules::TaskState;

// Checks the week-1 reward as pure functions of the times and answers passed in, so these tests
// need no clock. CreationTime reads the start from a profile, and Decide turns it, the current
// time and the two flags into a status with the time that goes with it. StateOf does the same for
// a single day's task, and JudgeRedeem reads the server's reply. The countdown at the end is
// different: it is a component in a test world and runs against the real wall clock.
constexpr int64_t kC = 1798000000;
constexpr int64_t kDay = Rules::DAY;
constexpr int64_t kHour = 3600;
constexpr int64_t kE = kC + 7 * kDay;
// The last second at which a finished week can still be claimed, 44.5 hours (160200 s) after the
// week ends.
constexpr int64_t kD = kE + 44 * kHour + 30 * 60;

TEST(WeekRewardRules, TheStatusFollowsTheWeekAndItsWindows) {
  struct Case {
    int64_t now;
    bool allDone;
    Rules::Decision expected;
  };
  // Both limits are inclusive: kE itself is still "start", and kD is still "ready" while kD + 1 is
  // "missed". The time beside "missed" names the limit that was overrun, kE when the tasks were
  // not done and kD when they were done but not claimed. Before the creation time the decision is
  // the default one.
  for (const Case& k : std::vector<Case>{{kC + 6 * kDay + 23 * kHour, true, {"start", kE}},
                                         {kE, false, {"start", kE}},
                                         {kC + 7 * kDay + kHour, true, {"ready", kD}},
                                         {kC + 7 * kDay + kHour, false, {"missed", kE}},
                                         {kD, true, {"ready", kD}},
                                         {kD + 1, true, {"missed", kD}},
                                         {kC - 1, false, {}},
                                         {kC, false, {"start", kE}}}) {
    EXPECT_EQ(Rules::Decide(kC, k.now, k.allDone, false), k.expected) << "at C+" << (k.now - kC);
  }
  // A redeemed reward is redeemed, never "ready" again nor "missed" later.
  for (int64_t now : {kC + kDay, kE + kHour, kD + 10 * kDay}) {
    // Tried within the week, inside the claim window and long after it, so the redeemed flag
    // outranks every time rule.
    EXPECT_EQ(Rules::Decide(kC, now, true, true).status, "redeemed");
  }
}

TEST(WeekRewardRules, AMissingCreationTimeIsNotStartedNeverMissed) {
  // Absent, zero, negative, text, null and a profile that is not even an object: only a positive
  // number counts as a creation time.
  for (const Json& profile : {Json::object(), Json{{"creationTime", 0}}, Json{{"creationTime", -5}},
                              Json{{"creationTime", "1798000000"}}, Json{{"creationTime", nullptr}}, Json::array()}) {
    EXPECT_EQ(Rules::CreationTime(profile), std::nullopt) << profile.dump();
    // Asked a day after kD, when a known creation time with undone tasks would give "missed".
    EXPECT_EQ(Rules::Decide(Rules::CreationTime(profile), kD + kDay, false, false), Rules::Decision{})
        << profile.dump();
  }
  EXPECT_EQ(Rules::CreationTime(Json{{"creationTime", kC}}), kC);
}

TEST(WeekRewardRules, ADayThreeTaskGoesLockedReadyIncomplete) {
  const int64_t start = kC + 3 * kDay;
  struct Case {
    int64_t now;
    const char* status;
    State expected;
  };
  // The task is open from just after start up to and including start + kDay. At start itself it is
  // still locked, even with a completed status, and one second past the end an unfinished task
  // turns incomplete while a finished one stays complete.
  for (const Case& k : std::vector<Case>{{start - 1, "", State::Locked},
                                         {start, Rules::COMPLETED, State::Locked},  // done too early
                                         {start + 1, "", State::Ready},
                                         {start + kDay, "tasks.status.incomplete", State::Ready},
                                         {start + kDay + 1, "", State::Incomplete},
                                         {start + kDay + 1, Rules::COMPLETED, State::Complete}}) {
    EXPECT_EQ(Rules::StateOf(3, kC, k.now, k.status), k.expected) << "at C+3d+" << (k.now - start);
  }
}

TEST(WeekRewardRules, MissingKeysCountAsNotDoneAndNotRedeemed) {
  // Values of the wrong type count like missing ones: the 7 reads as an empty status and the text
  // "yes" is not a redemption.
  Json answer = {{Rules::TASK_KEYS[0], Rules::COMPLETED}, {Rules::TASK_KEYS[1], 7}, {"is_redeemed", "yes"}};
  EXPECT_EQ(Rules::TaskStatus(answer, 0), Rules::COMPLETED);
  EXPECT_EQ(Rules::TaskStatus(answer, 1), "");
  EXPECT_EQ(Rules::TaskStatus(answer, 6), "");
  EXPECT_FALSE(Rules::IsRedeemed(answer));
  EXPECT_FALSE(Rules::IsRedeemed(Json::object()));
  EXPECT_TRUE(Rules::IsRedeemed(Json{{"is_redeemed", true}}));
}

TEST(WeekRewardRules, ARedemptionSucceedsOnlyWithoutAnError) {
  struct Case {
    bool completed;
    long status;
    const char* body;
    bool redeemed;
    const char* error;
  };
  // A 200 alone is not enough, since an "error" key in the body makes it a failure. The server's
  // own words are passed on when they are non-empty text; an empty, non-text or unreadable error
  // falls back to REDEEM_FAILED.
  for (const Case& k : std::vector<Case>{
           {true, 200, R"({"message":"Reward redeemed"})", true, ""},
           {true, 200, "", true, ""},
           {true, 200, R"({"error":"You have redeemed this reward already."})", false,
            "You have redeemed this reward already."},
           {true, 409, R"({"error":"Your week-1 reward is not ready yet."})", false,
            "Your week-1 reward is not ready yet."},
           {true, 500, "", false, Rules::REDEEM_FAILED},
           {true, 400, "not json", false, Rules::REDEEM_FAILED},
           {true, 400, R"({"error":""})", false, Rules::REDEEM_FAILED},
           {true, 200, R"({"error":false})", false, Rules::REDEEM_FAILED},
           {false, 0, "", false, Rules::REDEEM_FAILED}}) {
    auto result = Rules::JudgeRedeem(k.completed, k.status, k.body);
    EXPECT_EQ(result.redeemed, k.redeemed) << k.status << " " << k.body;
    EXPECT_EQ(result.error, k.error) << k.status << " " << k.body;
  }
}

class StoppableTimerTest : public testing_support::WorldTest {};

TEST_F(StoppableTimerTest, AStoppedCountdownKeepsItsLastTextUntilSetAgain) {
  auto* timer = world->CreateGameObject("Timer")->AddComponent<RemainingTimerText>();
  timer->timeText = world->CreateGameObject("Text")->AddComponent<engine::Text>();
  const auto end = engine::WallClock::Now() + std::chrono::hours(2);
  timer->SetEndTime(end, "READY IN: ", "");
  EXPECT_EQ(timer->endTime(), end);
  // rfind with position 0 tests only the beginning of the text. Two hours minus the moment already
  // gone shows as 1H 59M, and what follows changes from run to run.
  EXPECT_EQ(timer->timeText->text.rfind("READY IN: 0D 1H 59M", 0), 0u) << timer->timeText->text;
  timer->Stop("REDEEMED");
  // A running countdown would write over the text here, so "REDEEMED" surviving this call shows
  // that Stop took effect.
  timer->Update();
  EXPECT_EQ(timer->timeText->text, "REDEEMED");
  EXPECT_FALSE(timer->running());
  // Starts the countdown again and writes the new text at once, with no Update in between.
  timer->SetEndTime(end, "", " LEFT");
  EXPECT_TRUE(timer->running());
  EXPECT_EQ(timer->timeText->text.rfind("0D 1H 59M", 0), 0u) << timer->timeText->text;
}

}  // namespace
