// The week-1 reward of the real glyphdash-server over HTTP, with the server's
// clock read from a file the test moves through the seven days.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ServerProcess.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using server_testing::ServerProcess;

constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;

// The index of a key is the day its task counts on, counted from 0, so play_gotd at index 2
// belongs to the third day. PlayTheWeek indexes by day, so a changed order makes its reports fail.
const char* const kTaskKeys[] = {"onboarding.task.journey_completion",   "onboarding.task.1000_svl_coins",
                                 "onboarding.task.play_gotd",            "onboarding.task.user_referral",
                                 "onboarding.task.level_10_nibble_rush", "onboarding.task.level_5_gdh",
                                 "onboarding.task.weekly_competition_svl"};

// The start is the server's own creationTime in seconds, not the test's, because the clock
// positions in the tests are offsets from it.
struct Kid {
  std::string access;
  int64_t start = 0;
};

// Each test gets its own directory, clock file and server process. Register makes a player and
// learns when their week starts, SetClock moves the server through that week, and Main and Profile
// ask it what it now thinks.
class OnboardingWeekEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("onboarding-week-e2e");
    // The clock file is written before Start, so the process has a time to read from the
    // beginning.
    SetClock(std::time(nullptr));
    const json config = {
        {"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
        {"rate_limits", {{"anonymous_signin_per_address", {{"count", 1000}, {"window_seconds", 600}}}}},
        {"sheet_file", std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/offline-sheet.tsv"},
        {"test_sheet_file", std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/offline-sheet.tsv"},
        {"onboarding_rewards_file", std::string(GLYPHDASH_SOURCE_DIR) + "/server/data/onboarding-rewards.json"}};
    server_ = std::make_unique<ServerProcess>(dir_, config.dump());
    server_->extraArguments = {"--clock-file", (dir_ / "clock").string()};
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // A failed SetUp still reaches TearDown, so the server may not exist yet. It is stopped before
    // its directory is removed, and a clean exit code is part of what each test checks.
    if (server_) EXPECT_EQ(server_->Stop(), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The number goes to a second file which is then renamed over the clock. The rename replaces the
  // file in one step, so the server reads either the old time or the new one, never half a number.
  // The temporary stream closes at the end of its statement, before the rename.
  void SetClock(int64_t seconds) {
    std::ofstream(dir_ / "clock.tmp") << seconds;
    std::filesystem::rename(dir_ / "clock.tmp", dir_ / "clock");
  }

  // Without an answer this records a failure, returns null JSON and leaves *status as it was. A
  // body that is not JSON gives a discarded value instead of an exception.
  json Post(const std::string& path, const std::string& body, const std::string& type, const std::string& bearer = "",
            int* status = nullptr) {
    httplib::Client client("127.0.0.1", server_->Port());
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    auto r = client.Post(path, headers, body, type);
    if (!r) {
      ADD_FAILURE() << path << ": no answer (" << httplib::to_string(r.error()) << ")";
      return {};
    }
    if (status) *status = r->status;
    return json::parse(r->body, nullptr, false);
  }
  // These paths take the token inside the JSON body and not as a bearer header. The body is a
  // copy, so the caller's JSON stays without it.
  json Main(const std::string& path, const Kid& kid, json body = json::object(), int* status = nullptr) {
    body["token"] = kid.access;
    return Post(path, body.dump(), "application/json", "", status);
  }

  Kid Register(const std::string& name, const std::string& reward) {
    json a = Post("/v1/auth/anonymous-signin",
                  "countryCode=US&timeZoneName=UTC&timeZoneOffsetInSeconds=0&game_name=Glyph%20Dash",
                  "application/x-www-form-urlencoded");
    const std::string guest = a["data"]["accessToken"];
    // The name is put into the form as it is, with %40 for the @, so it must need no encoding
    // itself. The reward holds a space and is encoded.
    json r = Post("/v1/auth/signup",
                  "email=" + name + "%40example.com&username=" + name +
                      "&name=Sam%20Racer&password=tiger-stripes&age=11&game_name=Glyph%20Dash&referral_code=&"
                      "onboarding_reward=" + httplib::detail::encode_query_param(reward),
                  "application/x-www-form-urlencoded", guest);
    EXPECT_EQ(r["error"], false) << r.dump();
    Kid kid{r["data"]["accessToken"], 0};
    kid.start = Main("/get-onboarding-reward-status", kid).value("creationTime", int64_t{0});
    EXPECT_GT(kid.start, 0);
    return kid;
  }
  // Each day's task at noon of its day, skipping `skipDay`.
  void PlayTheWeek(const Kid& kid, int skipDay = -1) {
    for (int d = 0; d < 7; ++d) {
      if (d == skipDay) continue;
      // For d = 2 this is start + 172800 + 43200, two and a half days in, twelve hours from either
      // edge of the day's window.
      SetClock(kid.start + d * kDay + 12 * kHour);
      int status = 0;
      json r = Main("/report-onboarding-task", kid, {{"task", kTaskKeys[d]}}, &status);
      EXPECT_EQ(status, 200) << r.dump();
      EXPECT_EQ(r["counted"], true) << "day " << d;
    }
  }
  json Profile(const Kid& kid) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto r = client.Get("/v1/profile/get-profile-details", {{"Authorization", "Bearer " + kid.access}});
    json j = json::parse(r->body);
    // The data member may be an object or a string that holds JSON; both come back as an object.
    return j["data"].is_string() ? json::parse(j["data"].get<std::string>()) : j["data"];
  }
  int64_t Coins(const Kid& kid) {
    int64_t sum = 0;
    const json profile = Profile(kid);
    // The sum runs over all the listed games, so the test need not know which one is credited. The
    // loop refers into the named profile, which must outlive it.
    for (const auto& [name, coins] : profile["coinsList"].items()) sum += coins.get<int64_t>();
    return sum;
  }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(OnboardingWeekEndToEnd, SevenDaysOfTasksRedeemTheChosenRewardOnce) {
  Kid kid = Register("weekkid01", "Coin Chest");
  PlayTheWeek(kid);
  // The device cannot end the reward early: during the week the flag stays.
  SetClock(kid.start + 6 * kDay);
  Main("/update-show-onboarding-reward-flag", kid);
  EXPECT_EQ(Profile(kid)["show_onboarding_reward"], true);
  int status = 0;
  Main("/redeem-onboarding-reward", kid, {{"platform", "android"}}, &status);
  EXPECT_EQ(status, 409) << "not before the week's end";

  SetClock(kid.start + 7 * kDay + kHour);
  json ready = Main("/get-onboarding-reward-status", kid);
  EXPECT_EQ(ready["status"], "ready") << ready.dump();
  // Taken after the tasks and just before redeeming, so the difference of 500 can come only from
  // the redemption.
  const int64_t before = Coins(kid);
  json redeemed = Main("/redeem-onboarding-reward", kid, {{"platform", "android"}}, &status);
  ASSERT_EQ(status, 200) << redeemed.dump();
  EXPECT_FALSE(redeemed.contains("error"));
  EXPECT_EQ(Coins(kid), before + 500);

  json again = Main("/redeem-onboarding-reward", kid, {{"platform", "android"}}, &status);
  EXPECT_EQ(status, 409);
  EXPECT_TRUE(again["error"].is_string());
  EXPECT_EQ(Coins(kid), before + 500);
  EXPECT_EQ(Main("/get-onboarding-reward-status", kid)["is_redeemed"], true);
  // The same call that left the flag alone during the week clears it now that the reward is
  // redeemed.
  Main("/update-show-onboarding-reward-flag", kid);
  EXPECT_EQ(Profile(kid)["show_onboarding_reward"], false);
}

TEST_F(OnboardingWeekEndToEnd, AMissedDayMissesTheRewardAndGivesNothing) {
  Kid kid = Register("weekkid02", "Gold Star");
  PlayTheWeek(kid, /*skipDay=*/2);
  // PlayTheWeek left the clock at six and a half days, so this moves it back. The window of day 2
  // closed at start + 3 days.
  SetClock(kid.start + 5 * kDay);  // the day-2 task done late never counts
  EXPECT_EQ(Main("/report-onboarding-task", kid, {{"task", kTaskKeys[2]}})["counted"], false);
  SetClock(kid.start + 7 * kDay + kHour);
  json status = Main("/get-onboarding-reward-status", kid);
  EXPECT_EQ(status["status"], "missed") << status.dump();
  EXPECT_EQ(status[kTaskKeys[2]], "tasks.status.incomplete");
  int code = 0;
  Main("/redeem-onboarding-reward", kid, {{"platform", "ios"}}, &code);
  EXPECT_EQ(code, 409);
  EXPECT_EQ(Profile(kid)["orvanes"], 0);
  // A missed reward is over too, so the flag goes down although nothing was redeemed.
  Main("/update-show-onboarding-reward-flag", kid);
  EXPECT_EQ(Profile(kid)["show_onboarding_reward"], false);
}

}  // namespace
