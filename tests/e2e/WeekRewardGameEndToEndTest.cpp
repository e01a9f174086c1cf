// A registered child's first week in the real game, headless, against the
// real glyphdash-server whose clock file the test moves a day at a time: each
// day the child does that day's task in the game, the game reports it, and
// after the week the child redeems the reward chosen at registration.
#include <gtest/gtest.h>

#include <ctime>

#include "e2e/MainBackendGame.h"

namespace {

using namespace e2e;

constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;
constexpr const char* kCompleted = "tasks.status.completed";
const char* const kTaskKeys[] = {"onboarding.task.journey_completion",   "onboarding.task.1000_svl_coins",
                                 "onboarding.task.play_gotd",            "onboarding.task.user_referral",
                                 "onboarding.task.level_10_nibble_rush", "onboarding.task.level_5_gdh",
                                 "onboarding.task.weekly_competition_svl"};

using Lines = std::vector<std::string>;

Lines Then(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kToTheMenu = {kStartUpDone, "until /menu/playInteractable true 30"};
// The reports the game sent have been answered.
const Lines kReported = {"until /week1/reportsInFlight 0 20", "wait 0.5"};

// The first race of every start is the warm-up; typed without a wrong key.
Lines WarmUp(int cps) {
  return {"key return",
          "until /race/started true 60",
          "type-sentence " + std::to_string(cps),
          "until /race/hasWon true 60",
          "wait 1",
          "key return",
          "until /scene \"Menu\" 30",
          "until /menu/playInteractable true 30"};
}

Lines Tournament(const std::string& answer) {
  Lines l = {"repeat key return until /spinner/shown true 20", "until /spinner/resultShown true 30", "wait 1",
             "key return"};
  for (int race = 1; race <= 4; ++race) {
    l = Then(l, {"until /race/started true 60", "type-sentence 14", "until /race/hasWon true 30", "wait 1",
                 "key return", "until /question/shown true 20", "answer " + answer, "until /question/answered true 10"});
    if (race < 4) l.push_back("until /race/hasWon false 30");
  }
  l.push_back("until /race/podiumDisplayed true 30");
  return l;
}

// "2027-01-15T18:50:00" for --clock with --tz UTC.
std::string UtcText(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

class WeekRewardGameEndToEnd : public MainBackendGameTest {
 protected:
  void SetUp() override {
    MakeRoot("week-reward-game");
    std::ofstream(root / "server" / "groups.json") << R"(["Polar bears"])";
    const int64_t now = std::time(nullptr);
    SetClock(now);
    // A competition week that runs through the child's whole first week, so
    // no competition reward pops up over the menu on the last day.
    int64_t week = 9 * kDay;
    while ((now - 4 * kDay) % week + 9 * kDay > week) week += kDay;
    StartServer({{"competition", {{"week_seconds", week}, {"groups_file", "groups.json"}}}});
    dumpBound = std::chrono::seconds(600);
  }

  Json Status(const fs::path& data) { return Main("/get-onboarding-reward-status", Access(data)); }
  bool ServerShowsTheReward(const fs::path& data) {
    Json profile = Send(engine::WebRequest::Get(Url() + "/v1/profile/get-profile-details"), Access(data), nullptr);
    Json d = profile.is_object() ? profile["data"] : Json();
    if (d.is_string()) d = Json::parse(d.get<std::string>(), nullptr, false);
    EXPECT_TRUE(d.is_object()) << profile.dump();
    return d.is_object() && d.value("show_onboarding_reward", false);
  }
};

TEST_F(WeekRewardGameEndToEnd, SevenDaysOfTasksInTheGameThenTheChosenRewardIsCreditedOnce) {
  const fs::path kid = root / "kid";
  RegisterTheGamesPlayer(kid, "weekkid10", "Gold Star");  // 50 Tokari
  const int64_t c = Status(kid).value("creationTime", int64_t{0});
  ASSERT_GT(c, 0);

  const Lines days[7] = {
      Then(WarmUp(8), kReported),
      Then(Then(WarmUp(8), Tournament("wrong")), kReported),
      Then(Then(WarmUp(8), Tournament("right")), kReported),
      Then({"load Boss", "until /scene \"Boss\" 5", "repeat type-sentence 12 until /boss/isEnemyDead true 120"},
           kReported),
      Then(WarmUp(8), kReported),
      // Far faster than every race before: above the player's average.
      Then(WarmUp(30), kReported),
      Then({"click Compete", "until /competition/individual/playShown true 20", "click \"Play now\"",
            "until /race/started true 60", "type-sentence 10", "until /race/hasWon true 60", "wait 1", "tap",
            "until /competition/popup/report \"answered\" 20"},
           kReported),
  };
  for (int d = 0; d < 7; ++d) {
    SetClock(c + d * kDay + 12 * kHour);
    Run(kid, Then(kToTheMenu, days[d]));
    Json status = Status(kid);
    EXPECT_EQ(status[kTaskKeys[d]], kCompleted) << "day " << d << ": " << status.dump();
    // What the game also reported that day belongs to other days and does not count.
    for (int later = d + 1; later < 7; ++later) EXPECT_NE(status[kTaskKeys[later]], kCompleted) << later;
  }

  // The day after the week: the device shows the reward ready and redeems it.
  const int64_t redeemAt = c + 7 * kDay + kHour;
  SetClock(redeemAt);
  const int64_t before = ServerTokari(Access(kid));
  Json end = Run(kid,
                 {kStartUpDone, "until /week1/buttonShown true 20", "until /week1/status \"ready\" 20",
                  "click \"Week Reward\"", "until /week1/redeemShown true 20", "click \"Redeem Week Reward\"",
                  "until /week1/redeemedShown true 20", "until /prefs/tokari " + std::to_string(before + 50) + " 20"},
                 {}, nullptr, {"--tz", "UTC", "--clock", UtcText(redeemAt)});
  EXPECT_EQ(end["week1"]["listCountdown"], "REDEEMED") << end["week1"].dump();
  const int64_t tokari = ServerTokari(Access(kid));
  EXPECT_EQ(tokari, before + 50) << "the chosen reward, on the server";
  Json prefs = EncryptedFile(kid, "user_prefs", "/persistence/prefsPassphrase");
  EXPECT_EQ(prefs.value("tokari", -1), tokari) << "and on the device: " << prefs.dump();

  int code = 0;
  Json again = Main("/redeem-onboarding-reward", Access(kid), {{"platform", "android"}}, &code);
  EXPECT_EQ(code, 409) << again.dump();
  EXPECT_EQ(ServerTokari(Access(kid)), tokari) << "a second redemption credits nothing";
  // Next start: redeemed, the button stays hidden.
  Json later = Run(kid, {kStartUpDone, "wait 3"}, {}, nullptr, {"--tz", "UTC", "--clock", UtcText(redeemAt + kHour)});
  EXPECT_EQ(later["week1"]["buttonShown"], false) << later["week1"].dump();
}

// A device clock a week ahead sees the week over and "missed"; pressing the
// button sends the flag, and the server, whose week still runs, keeps the
// reward. A child who then misses a day sees "missed" after the week and gets
// nothing.
TEST_F(WeekRewardGameEndToEnd, AClockAheadChangesNothingAMissedDayGivesNothing) {
  const fs::path kid = root / "kid";
  RegisterTheGamesPlayer(kid, "weekkid11", "Gold Star");
  const int64_t c = Status(kid).value("creationTime", int64_t{0});
  ASSERT_GT(c, 0);
  for (int d = 0; d < 7; ++d) {
    if (d == 2) continue;  // the day missed
    SetClock(c + d * kDay + 12 * kHour);
    if (d == 3) {
      // On day 3 the device's clock runs a week ahead.
      Json ahead = Run(kid,
                       {kStartUpDone, "until /week1/status \"missed\" 20", "click \"Week Reward\"",
                        "until /week1/missedShown true 20", "wait 1"},
                       {}, nullptr, {"--tz", "UTC", "--clock", UtcText(c + 10 * kDay)});
      EXPECT_EQ(ahead["week1"]["missedShown"], true) << ahead["week1"].dump();
      EXPECT_TRUE(ServerShowsTheReward(kid)) << "the server's week still runs";
      EXPECT_EQ(Status(kid)["status"], "start");
    }
    int code = 0;
    Main("/report-onboarding-task", Access(kid), {{"task", kTaskKeys[d]}}, &code);
    EXPECT_EQ(code, 200) << "day " << d;
  }
  const int64_t after = c + 7 * kDay + kHour;
  SetClock(after);
  const int64_t before = ServerTokari(Access(kid));
  Json end = Run(kid,
                 {kStartUpDone, "until /week1/status \"missed\" 20", "click \"Week Reward\"",
                  "until /week1/missedShown true 20", "wait 1"},
                 {}, nullptr, {"--tz", "UTC", "--clock", UtcText(after)});
  EXPECT_EQ(end["week1"]["listShown"], false) << "no task list, no redeem";
  EXPECT_EQ(Status(kid)["status"], "missed");
  EXPECT_EQ(ServerTokari(Access(kid)), before) << "nothing credited";
  Json prefs = EncryptedFile(kid, "user_prefs", "/persistence/prefsPassphrase");
  EXPECT_EQ(prefs.value("tokari", -1), before);
  EXPECT_FALSE(ServerShowsTheReward(kid)) << "the server found it missed: the reward stops";
}

}  // namespace
