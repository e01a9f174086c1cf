// The week-1 tasks the game reports: which of the child's doings earns which
// task key, and how a report travels (registered players only, a lost report
// goes again, a refused one does not).
#include <gtest/gtest.h>

#include <functional>

#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/profile/ProfileAPI.h"
#include "ui/weekreward/WeekTaskReport.h"
#include "ui/weekreward/WeekTasks.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace Orvane::Common::UI;
using Keys = std::vector<std::string>;

// A key's text does not describe the doing that earns it: a boss fight reports the user_referral
// key. The constants are therefore named after the doing, and the strings have to match what the
// game sends exactly.
const std::string kWarmUp = "onboarding.task.journey_completion";
const std::string kTournament = "onboarding.task.1000_svl_coins";
const std::string kQuestions = "onboarding.task.play_gotd";
const std::string kBoss = "onboarding.task.user_referral";
const std::string kNoWrongKey = "onboarding.task.level_10_nibble_rush";
const std::string kFaster = "onboarding.task.level_5_gdh";
const std::string kCompetition = "onboarding.task.weekly_competition_svl";

// Fills a race in the order warm-up, wrong keys, speed, average before, races before.
// RaceOf(false, 1, 31, 30, 4) is an ordinary race at 31 against an average of 30 over four earlier
// ones.
WeekTasks::Race RaceOf(bool warmUp, int wrongKeys, double wpm, double averageBefore, int racesBefore) {
  WeekTasks::Race r;
  r.warmUp = warmUp;
  r.wrongKeys = wrongKeys;
  r.wpm = wpm;
  r.averageBefore = averageBefore;
  r.racesBefore = racesBefore;
  return r;
}

TEST(WeekTasks, EachDoingEarnsItsDaysKey) {
  struct Case {
    const char* what;
    std::function<void()> doings;
    Keys expected;
  };
  const Case cases[] = {
      {"the first warm-up, with a wrong key", [] { WeekTasks::RaceFinished(RaceOf(true, 2, 20, 0, 0)); }, {kWarmUp}},
      {"a warm-up without a wrong key", [] { WeekTasks::RaceFinished(RaceOf(true, 0, 20, 0, 0)); },
       {kWarmUp, kNoWrongKey}},
      {"a race faster than before", [] { WeekTasks::RaceFinished(RaceOf(false, 1, 31, 30, 4)); }, {kFaster}},
      {"as fast as before is not faster", [] { WeekTasks::RaceFinished(RaceOf(false, 1, 30, 30, 4)); }, {}},
      {"no earlier race: no average to beat", [] { WeekTasks::RaceFinished(RaceOf(false, 3, 50, 0, 0)); }, {}},
      {"a tournament", [] { WeekTasks::TournamentFinished(); }, {kTournament}},
      {"two right answers and a wrong one",
       [] {
         WeekTasks::QuestionAnswered(true);
         WeekTasks::QuestionAnswered(false);
         WeekTasks::QuestionAnswered(true);
       },
       {}},
      {"the third right answer, and the fourth",
       [] {
         // Four right answers give two keys, from the third and the fourth. The two right answers
         // of the case before must not count here, or more keys would come, so the count has to
         // start again between cases.
         for (int i = 0; i < 4; ++i) WeekTasks::QuestionAnswered(true);
       },
       {kQuestions, kQuestions}},
      {"a boss fight", [] { WeekTasks::BossFought(); }, {kBoss}},
      {"a competition race", [] { WeekTasks::CompetitionRaced(); }, {kCompetition}},
  };
  for (const auto& c : cases) {
    Keys got;
    // Each case gets its own sink, which holds a reference to this turn's list and must not
    // outlive it.
    WeekTasks::SetSink([&got](const std::string& key) { got.push_back(key); });
    c.doings();
    // Compares order and repeats too, so a key reported twice has to be expected twice.
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // Drops the last sink, whose list no longer exists once the loop has ended.
  WeekTasks::SetSink(nullptr);
}

const std::string kBackend = "http://backend.test";

class WeekTaskReportTest : public shell_test::ShellTest {
 protected:
  // The player stays unregistered here, unlike in the reward screen tests; a test that needs
  // reports to go out calls Register first.
  void SetUp() override {
    ShellTest::SetUp();
    engine::Settings::Set("/backend/baseUrl", kBackend);
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
    engine::Log::SetStderr(false);
    EnterMenu();
    ProfileAPI::profileJO = Json{{"show_onboarding_reward", true}};
    // Pending reports outlive a single test, so they are cleared before and after each one.
    WeekTaskReport::Forget();
  }
  void TearDown() override {
    WeekTaskReport::Forget();
    ShellTest::TearDown();
  }
  void Register() {
    Orvane::Common::Authentication::AuthenticationToken token;
    token.accessToken = "access-1";
    token.refreshToken = "refresh-1";
    token.isRegisteredUser = true;
    hc()->userAuthenticationToken->SetToken(token);
  }
  void Reply(engine::ScriptedTransport::Answer a) { transport->EnqueuePost(kBackend + WeekTaskReport::PATH, a); }
  // The task keys sent, in order.
  Keys Sent() {
    Keys keys;
    for (const auto& r : transport->requests()) {
      if (r.url != kBackend + WeekTaskReport::PATH) continue;
      // A body without a task gives an empty key, so a malformed report still shows up in the
      // comparison.
      keys.push_back(Json::parse(r.body, nullptr, false).value("task", ""));
    }
    return keys;
  }
  std::shared_ptr<engine::ScriptedTransport> transport;
};

TEST_F(WeekTaskReportTest, AnAnonymousPlayerOrAnEndedRewardReportsNothing) {
  // First the flag is on but the player is anonymous, then the player is registered but the flag
  // is off: either condition alone stops the report.
  WeekTasks::BossFought();
  Frames(3);
  Register();
  ProfileAPI::profileJO = Json{{"show_onboarding_reward", false}};
  WeekTasks::BossFought();
  Frames(3);
  EXPECT_TRUE(Sent().empty());
  // Such doings are dropped, not kept to be sent after a later registration.
  EXPECT_TRUE(WeekTaskReport::Pending().empty());
}

TEST_F(WeekTaskReportTest, ALostReportGoesAgainWithTheNextARefusedOneDoesNot) {
  Register();
  Reply(engine::ScriptedTransport::Answer::ConnectionFailure());
  WeekTasks::BossFought();
  Frames(3);
  // Pending reports are a set of keys, so the same task lost twice would wait there once.
  EXPECT_EQ(WeekTaskReport::Pending(), (std::set<std::string>{kBoss})) << "kept for another try";

  // The next report takes the lost one along; the service answers both.
  Reply(engine::ScriptedTransport::Answer::Json(R"({"status":"tasks.status.completed"})"));
  Reply(engine::ScriptedTransport::Answer::Json(R"({"status":"tasks.status.completed"})"));
  WeekTasks::TournamentFinished();
  Frames(3);
  // The new report goes out ahead of the retried one: the lost boss fight, then the tournament,
  // then the boss fight again.
  EXPECT_EQ(Sent(), (Keys{kBoss, kTournament, kBoss}));
  EXPECT_TRUE(WeekTaskReport::Pending().empty());

  // A refusal is not sent again.
  Reply(engine::ScriptedTransport::Answer::Json(R"({"error":"There is no such task."})", 400));
  // The service did answer, with a 400, so trying again would change nothing and the key is let
  // go.
  WeekTasks::CompetitionRaced();
  Frames(3);
  EXPECT_TRUE(WeekTaskReport::Pending().empty());
  WeekTaskReport::Retry();
  Frames(3);
  // Three requests from before plus the refused one make four; Retry found nothing to send.
  EXPECT_EQ(Sent().size(), 4u);
}

}  // namespace
