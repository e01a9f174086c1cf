// The weekly competitions of the real glyphdash-server over HTTP, with the
// server's clock read from a file the test moves past the week's end.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "support/FormEncoding.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using server_testing::ServerProcess;

constexpr int64_t kMonday = 1797811200;  // 2026-12-21 00:00 UTC
// Must equal week_seconds in the configuration below, or the clock steps in the tests would miss
// the week's end.
constexpr int64_t kWeek = 3600;          // a short week

// The sign-in limit is raised because all the players come from one address. The groups file is
// the one SetUp writes.
const char* const kConfig = R"({
  "password_hashing": {"time_cost": 2, "memory_kib": 19456, "parallelism": 1},
  "rate_limits": {"anonymous_signin_per_address": {"count": 1000, "window_seconds": 600}},
  "competition": {"week_seconds": 3600, "groups_file": "groups.json"}
})";


// A registered player. The access token goes into the JSON body for some routes and into the
// Authorization header for others.
struct Kid {
  std::string access;
  std::string name;
};

// Runs one server process per test in a directory that holds its database, configuration, groups
// file and clock. SetUp writes the groups and the clock before the server exists, and each test
// decides when to start it, so that operator commands can come first.
class CompetitionEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir("competition-e2e");
    std::ofstream(dir_ / "groups.json") << R"(["Polar bears"])";
    SetClock(kMonday + 60);
  }
  void TearDown() override {
    // A server that was never started has nothing to stop. A running one must also shut down
    // cleanly, with exit code 0.
    if (server_ && server_->Pid() > 0) EXPECT_EQ(server_->Stop(), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Writes the time beside the clock file and then renames it into place, so the server reads
  // either the old time or the new one and never a half-written number. The unnamed stream closes
  // at the end of its statement, before the rename.
  void SetClock(int64_t seconds) {
    std::ofstream(dir_ / "clock.tmp") << seconds;
    std::filesystem::rename(dir_ / "clock.tmp", dir_ / "clock");
  }

  // The test's server, made (not started) on first use: the operator's
  // commands before the start work on its database.
  ServerProcess& Server() {
    if (!server_) {
      server_ = std::make_unique<ServerProcess>(dir_, kConfig);
      server_->extraArguments = {"--clock-file", (dir_ / "clock").string()};
    }
    return *server_;
  }
  void Start() { ASSERT_TRUE(Server().Start()); }

  // "glyphdash-server group add NAME" against the test's database.
  int AddGroup(const std::string& name) {
    const std::string bin = std::string(GLYPHDASH_BIN_DIR) + "/glyphdash-server";
    const std::string cmd = "'" + bin + "' --db '" + (dir_ / "server.db").string() + "' --config '" +
                            (dir_ / "config.json").string() + "' group add '" + name + "' > /dev/null 2>&1";
    // The command reads this configuration, and the server has not been started yet, so the file
    // has to be written here.
    Server().WriteConfig(kConfig);
    int status = std::system(cmd.c_str());
    // Returns the command's exit code, or -1 if it did not end normally, so callers can tell
    // success from refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Needs a running server. Without an answer it records a test failure, returns null and leaves
  // the status as it was. A body that is not JSON comes back as a discarded value instead of
  // throwing, so error replies can be checked by status alone.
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
  // For the routes that take JSON and expect the access token inside the body.
  json Main(const std::string& path, const Kid& kid, json body = json::object(), int* status = nullptr) {
    body["token"] = kid.access;
    return Post(path, body.dump(), "application/json", "", status);
  }
  // The score is text so that tests can send values that are not numbers.
  json Report(const Kid& kid, const std::string& score, int* status = nullptr) {
    return Post("/weekly-competition/add-user-progress", "score=" + testing_support::UrlEncode(score), "application/x-www-form-urlencoded",
                kid.access, status);
  }

  // Takes two requests: a guest sign-in, whose token then authorises the sign-up. The token kept
  // is the one from the sign-up. The name also forms the e-mail address, so it must be unique and
  // need no encoding.
  Kid Register(const std::string& name) {
    json a = Post("/v1/auth/anonymous-signin",
                  "countryCode=US&timeZoneName=UTC&timeZoneOffsetInSeconds=0&game_name=Glyph%20Dash",
                  "application/x-www-form-urlencoded");
    const std::string guest = a["data"]["accessToken"];
    json r = Post("/v1/auth/signup",
                  "email=" + name + "%40example.com&username=" + name +
                      "&name=Sam%20Racer&password=tiger-stripes&age=11&game_name=Glyph%20Dash&referral_code=&"
                      "onboarding_reward=",
                  "application/x-www-form-urlencoded", guest);
    EXPECT_EQ(r["error"], false) << r.dump();
    return {r["data"]["accessToken"], name};
  }
  int64_t ProfileTokari(const Kid& kid) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto r = client.Get("/v1/profile/get-profile-details", {{"Authorization", "Bearer " + kid.access}});
    json j = json::parse(r->body);
    // The data may arrive as an object or as JSON text inside a string, and both are accepted.
    json data = j["data"].is_string() ? json::parse(j["data"].get<std::string>()) : j["data"];
    // A missing balance reads as -1, which cannot be mistaken for a balance of 0.
    return data.value("orvanes", -1);
  }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(CompetitionEndToEnd, AShortWeekRunsFromReportsAndJoinsToFrozenRewardsClaimedOnce) {
  ASSERT_EQ(AddGroup("Red foxes"), 0) << "the operator's command";
  EXPECT_NE(AddGroup("red FOXES"), 0) << "names are unique, ignoring case";
  Start();
  Kid kim = Register("kim01"), lee = Register("lee01"), sam = Register("sam01");

  json groups = Main("/get-competition-groups", kim);
  // One group comes from the data file and one from the operator's command; the refused duplicate
  // added none.
  ASSERT_EQ(groups["competition_groups"].size(), 2u) << groups.dump();
  std::string bears;
  for (const auto& g : groups["competition_groups"]) {
    if (g["group_name"] == "Polar bears") bears = g["group_uuid"];
  }
  ASSERT_FALSE(bears.empty()) << "the data file's group";
  int status = 0;
  EXPECT_EQ(Main("/join-weekly-competition-group", kim, {{"group_uuid", bears}}, &status).dump(), "{}");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(Main("/join-weekly-competition-group", lee, {{"group_uuid", bears}}).dump(), "{}");

  // Just below the range, just above it, and not a number.
  for (const char* bad : {"-1", "401", "ten"}) {
    Report(kim, bad, &status);
    EXPECT_EQ(status, 400) << bad;
  }
  EXPECT_EQ(Report(kim, "45")["data"]["score"], 45);
  // A lower second report changes nothing: the group counts a player's best score, 45, and not the
  // sum of 75.
  EXPECT_EQ(Report(kim, "30")["data"]["group_score"], 45);
  // The group adds up its members' bests: 45 + 60 = 105.
  EXPECT_EQ(Report(lee, "60")["data"]["group_score"], 105);
  EXPECT_EQ(Report(sam, "0")["data"]["score"], 0);

  json mid = Main("/v2/weekly-competition-individual-results", kim);
  EXPECT_EQ(mid["users"].size(), 2u) << "a 0 is not ranked";
  // Behind lee, 45 against 60. The zero reported by sam takes no place in the ranking.
  EXPECT_EQ(mid["my_position"], 2);
  // The week began at midnight and lasts 3600 seconds.
  EXPECT_EQ(mid["end_date_time"], "2026-12-21T01:00:00Z");

  SetClock(kMonday + kWeek + 5);  // the week has ended
  Report(kim, "10", &status);
  EXPECT_EQ(status, 200) << "a report now counts in the next week";
  // The results are now those of the finished week. They hold lee's first place, while the
  // "played" flag speaks of the new week, in which only kim has reported.
  json after = Main("/v2/weekly-competition-individual-results", lee);
  EXPECT_EQ(after["my_position"], 1);
  EXPECT_EQ(after["reward"], 500);
  EXPECT_EQ(after["is_current_competition_played"], false);
  EXPECT_EQ(after["is_redeemed"], false);

  json claim = Main("/claim-weekly-competition-reward-tokari-for-user", lee, json::object(), &status);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(claim["reward"], 500);
  Main("/claim-weekly-competition-reward-tokari-for-user", lee, json::object(), &status);
  EXPECT_EQ(status, 409) << "a second claim credits nothing";
  json share = Main("/claim-weekly-competition-group-reward", kim, json::object(), &status);
  EXPECT_EQ(status, 200) << share.dump();
  EXPECT_EQ(share["reward_claimed_tokari"], 4000 / 20);
  // The personal and the group reward are credited separately, so each balance holds just what
  // that player has claimed.
  EXPECT_EQ(ProfileTokari(lee), 500) << "the group share waits for its own claim";
  EXPECT_EQ(ProfileTokari(kim), 4000 / 20) << "kim has claimed only the group share so far";
  Main("/claim-weekly-competition-group-reward", sam, json::object(), &status);
  EXPECT_EQ(status, 404) << "sam was in no group";
}

// A claim must check and mark the reward in one step. If two requests could both find it
// unclaimed, the balance would exceed 500.
TEST_F(CompetitionEndToEnd, FiftyClaimsAtOnceOverHttpCreditOnce) {
  Start();
  Kid kim = Register("kim01");
  ASSERT_EQ(Report(kim, "50")["data"]["score"], 50);
  SetClock(kMonday + kWeek + 5);
  // Five connections (the HTTP library's listen queue holds five) sending ten
  // claims each, all at once.
  std::atomic<int> ok{0}, refused{0};
  std::vector<std::thread> threads;
  const std::string body = json{{"token", kim.access}}.dump();
  for (int c = 0; c < 5; ++c) {
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", server_->Port());
      // Keeps the connection open, so ten claims pass over each of the five connections.
      client.set_keep_alive(true);
      for (int i = 0; i < 10; ++i) {
        auto r = client.Post("/claim-weekly-competition-reward-tokari-for-user", body, "application/json");
        // An answer with another status, or none, is counted nowhere. The totals of 1 and 49
        // therefore also show that all 50 requests were answered as expected.
        if (r && r->status == 200) ++ok;
        if (r && r->status == 409) ++refused;
      }
    });
  }
  // The counters are final only after all threads have ended.
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(refused, 49);
  EXPECT_EQ(ProfileTokari(kim), 500);
}

}  // namespace
