// Three registered children play the weekly competition in the real game,
// headless, against the real glyphdash-server on a short week whose end the
// test brings about through the server's clock file.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/persistence/EncryptedFileManager.h"
#include "e2e/GameFiles.h"
#include "e2e/GameProcess.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "server/ServerProcess.h"
#include "support/TestWorld.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int64_t kWeek = 3600;
constexpr const char* kStartUpDone = "until /loading/startUpDone true 60";

std::string Source(const std::string& path) { return std::string(GLYPHDASH_SOURCE_DIR) + "/" + path; }

using e2e::EncryptedFile;

void WriteEncryptedFile(const fs::path& dir, const std::string& name, const std::string& setting, const Json& j) {
  ASSERT_TRUE(e2e::WriteEncryptedFile(dir, name, setting, j));
}

std::string Encode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

struct Child {
  std::string name;
  fs::path data;
  int cps = 8;
  int score = 0;
};

class CompetitionGameEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    root = testing_support::MakeTempDir("competition-game");
    fs::create_directories(root / "server");
    std::ofstream(root / "server" / "groups.json") << R"(["Polar bears", "Red foxes"])";
    // The week of the real time now, so the game's countdown reads true.
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    weekEnd = now - (now - 4 * 86400) % kWeek + kWeek;
    if (weekEnd - now < 300) weekEnd += kWeek;  // room for the games
    SetClock(weekEnd - 300);
    Json limit = {{"count", 1000}, {"window_seconds", 600}};
    Json config = {{"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
                   {"rate_limits", {{"anonymous_signin_per_address", limit}}},
                   {"country_code", "ZZ"},
                   {"sheet_file", Source("assets/data/offline-sheet.tsv")},
                   {"onboarding_rewards_file", Source("server/data/onboarding-rewards.json")},
                   {"competition", {{"week_seconds", kWeek}, {"groups_file", "groups.json"}}}};
    server = std::make_unique<server_testing::ServerProcess>(root / "server", config.dump());
    server->extraArguments = {"--clock-file", (root / "clock").string()};
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override {
    if (server) EXPECT_EQ(server->Stop(), 0);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void SetClock(int64_t seconds) {
    std::ofstream(root / "clock.tmp") << seconds;
    fs::rename(root / "clock.tmp", root / "clock");
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }

  // One request through the engine's web layer, as the game sends it.
  Json Send(std::shared_ptr<engine::WebRequest> request, const std::string& bearer, int* status) {
    engine::World world;
    if (!bearer.empty()) request->SetRequestHeader("authorization", "Bearer " + bearer);
    std::string body;
    bool done = false;
    request->SendWebRequest([&](engine::WebRequest& r) {
      body = r.text();
      if (status) *status = static_cast<int>(r.responseCode());
      done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      world.Frame(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::WebSystem::Reset();
    return Json::parse(body, nullptr, false);
  }
  Json Post(const std::string& path, const std::string& body, const std::string& type, const std::string& bearer = "",
            int* status = nullptr) {
    return Send(engine::WebRequest::PostRaw(Url() + path, body, type), bearer, status);
  }
  Json Main(const std::string& path, const std::string& token, Json body = Json::object(), int* status = nullptr) {
    body["token"] = token;
    return Post(path, body.dump(), "application/json", "", status);
  }
  // Registration through the existing route, for the token the game holds or a new player's.
  Json Register(const std::string& name, std::string access = "") {
    if (access.empty()) {
      access = Post("/v1/auth/anonymous-signin",
                    "countryCode=ZZ&timeZoneName=UTC&timeZoneOffsetInSeconds=0&game_name=Glyph%20Dash",
                    "application/x-www-form-urlencoded")["data"]["accessToken"];
    }
    return Post(
        "/v1/auth/signup",
        "email=" + Encode(name + "@example.com") + "&username=" + name +
            "&name=Sam%20Racer&password=tiger-stripes&age=11&game_name=Glyph%20Dash&referral_code=&onboarding_reward=",
        "application/x-www-form-urlencoded", access)["data"];
  }
  int64_t ServerTokari(const std::string& access) {
    Json profile = Send(engine::WebRequest::Get(Url() + "/v1/profile/get-profile-details"), access, nullptr);
    return profile.is_object() && profile["data"].is_object() ? profile["data"].value("orvanes", -1) : -1;
  }
  std::string Access(const Child& c) {
    return EncryptedFile(c.data, "user_authentication_token",
                         "/persistence/authenticationTokenPassphrase")["accessToken"];
  }

  // Runs the lines; the inspector after them, and after `then` when given.
  Json Run(const Child& c, const std::vector<std::string>& lines, const std::vector<std::string>& then = {},
           Json* afterThen = nullptr) {
    e2e::GameProcess game(c.data, {"--server", Url(), "--seed", "7"});
    EXPECT_TRUE(game.Start());
    for (const auto& l : lines) game.Send(l);
    auto dump = game.Dump();
    EXPECT_TRUE(dump.has_value()) << game.StderrTail();
    if (afterThen) {
      for (const auto& l : then) game.Send(l);
      auto later = game.Dump();
      EXPECT_TRUE(later.has_value()) << game.StderrTail();
      *afterThen = later.value_or(Json());
    }
    EXPECT_EQ(game.Finish(), 0) << game.StderrTail();
    return dump.value_or(Json());
  }

  fs::path root;
  int64_t weekEnd = 0;
  std::unique_ptr<server_testing::ServerProcess> server;
};

TEST_F(CompetitionGameEndToEnd, ThreeChildrenPlayJoinAGroupAndClaimWhatTheRulesGiveOnce) {
  std::vector<Child> kids = {{"kim01", root / "kim", 14}, {"lee01", root / "lee", 9}, {"sam01", root / "sam", 5}};
  // Each child's game signs in; the account is registered with the game's own token.
  for (auto& kid : kids) {
    Run(kid, {kStartUpDone});
    Json token = EncryptedFile(kid.data, "user_authentication_token", "/persistence/authenticationTokenPassphrase");
    ASSERT_TRUE(token.is_object());
    Json data = Register(kid.name, token["accessToken"]);
    ASSERT_TRUE(data.is_object()) << data.dump();
    token["accessToken"] = data["accessToken"];
    token["refreshToken"] = data["refreshToken"];
    token["isRegisteredUser"] = true;
    WriteEncryptedFile(kid.data, "user_authentication_token", "/persistence/authenticationTokenPassphrase", token);
  }
  std::string bears;
  {
    Json groups = Main("/get-competition-groups", Access(kids[0]));
    for (const auto& g : groups["competition_groups"]) {
      if (g["group_name"] == "Polar bears") bears = g["group_uuid"];
    }
    ASSERT_FALSE(bears.empty()) << groups.dump();
  }
  // Seventeen classmates fill the group up to three places.
  std::vector<std::string> classmates;
  for (int i = 0; i < 18; ++i) {
    classmates.push_back(Register("mate" + std::to_string(10 + i))["accessToken"]);
    if (i < 17)
      ASSERT_EQ(Main("/join-weekly-competition-group", classmates.back(), {{"group_uuid", bears}}).dump(), "{}");
  }

  // In the game: the standings, the group search, the group's detail, Join.
  for (auto& kid : kids) {
    Json end = Run(kid, {kStartUpDone, "click Compete", "until /competition/shown true 10", "click Groups",
                         "until /competition/group/joinShown true 20", "click Join", "click Search", "type bear",
                         "until /competition/search/results/0/name \"Polar bears\" 10", "click \"Polar bears\"",
                         "click \"View Group\"", "until /competition/detail/state \"shown\" 20", "click Join",
                         "click \"Join now\"", "until /popup/title \"Success\" 20", "wait 1"});
    EXPECT_EQ(end["competition"]["group"]["myGroupID"], bears) << end["competition"].dump();
    EXPECT_EQ(end["competition"]["detail"]["leaveShown"], true);
  }
  int status = 0;
  Json refused = Main("/join-weekly-competition-group", classmates.back(), {{"group_uuid", bears}}, &status);
  EXPECT_EQ(refused["error"], "This group is full.") << "the 21st join";

  // Each child plays one competition race at a speed of its own.
  for (auto& kid : kids) {
    // The first child goes back to the menu, the others to the standings.
    const bool toMenu = &kid == &kids[0];
    Json after;
    Json end = Run(
        kid,
        {kStartUpDone, "click Compete", "until /competition/individual/playShown true 20",
         "until /competition/group/joinText \"View Groups\" 20", "click \"Play now\"", "until /race/started true 60",
         "type-sentence " + std::to_string(kid.cps), "until /race/hasWon true 60", "wait 1", "tap",
         "until /competition/popup/name \"GroupGameEndPopup\" 20", "until /competition/popup/report \"answered\" 20"},
        {toMenu ? "click Menu" : "click Standings", "until /scene \"Menu\" 10", "wait 1"}, &after);
    EXPECT_EQ(after["scene"], "Menu");
    EXPECT_EQ(after["menu"]["shown"], true) << "under the standings too";
    EXPECT_EQ(after["competition"]["shown"], !toMenu);
    EXPECT_EQ(after["competition"]["popup"]["name"], "");
    Json popup = end["competition"]["popup"];
    ASSERT_TRUE(popup["points"].is_string()) << end["competition"].dump();
    kid.score = std::stoi(popup["points"].get<std::string>());
    EXPECT_GT(kid.score, 0) << popup.dump();
    EXPECT_EQ(popup["best"], std::to_string(kid.score)) << "the best of one game is that game";
    EXPECT_EQ(end["competition"]["lastReport"], kid.score);
  }
  ASSERT_GT(kids[0].score, kids[1].score);
  ASSERT_GT(kids[1].score, kids[2].score);

  SetClock(weekEnd + 5);  // the week ends
  // The rules: places 1 to 3 win 500, 300 and 200; the group is first (4000) and each member's share is 200.
  const int individual[] = {500, 300, 200};
  for (size_t i = 0; i < kids.size(); ++i) {
    const Child& kid = kids[i];
    const int before = static_cast<int>(ServerTokari(Access(kid)));
    // The reward is offered as the game signs in.
    Json end = Run(kid, {kStartUpDone, "until /competition/popup/name \"TopRankedPopup\" 20", "click Redeem",
                         "until /competition/popup/name \"GroupTopRankedPopup\" 20", "click Redeem",
                         "until /competition/popup/name \"\" 20", "wait 1"});
    const int tokari = static_cast<int>(ServerTokari(Access(kid)));
    EXPECT_EQ(tokari, before + individual[i] + 200) << kid.name;
    Json prefs = EncryptedFile(kid.data, "user_prefs", "/persistence/prefsPassphrase");
    EXPECT_EQ(prefs.value("tokari", -1), tokari) << "the device holds the server's Tokari: " << prefs.dump();
    Main("/claim-weekly-competition-reward-tokari-for-user", Access(kid), Json::object(), &status);
    EXPECT_EQ(status, 409) << "a second claim";
    Main("/claim-weekly-competition-group-reward", Access(kid), Json::object(), &status);
    EXPECT_EQ(status, 409);
    EXPECT_EQ(ServerTokari(Access(kid)), tokari) << "credits nothing";
  }
}

}  // namespace
