// The online game end to end: the real glyphdash binary, headless, against a
// real glyphdash-server that each test starts itself (or, in one test, the
// game's own embedded one). Scripts go to the game through a pipe, so a test
// can read the inspector, stop the server, move the clock and go on.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/persistence/EncryptedFileManager.h"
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

constexpr const char* kGameId = "gdh7Kq2mX9pL4vN8sR1t";
constexpr const char* kStartUpDone = "until /loading/startUpDone true 60";

std::string Source(const std::string& path) { return std::string(GLYPHDASH_SOURCE_DIR) + "/" + path; }

// The weakest hashing the server accepts, limits no test meets, the game's own sheet and reward
// lists. `country` decides the first-time flow: the reward lists know "US",
// not "ZZ".
Json ServerConfig(const std::string& country = "ZZ") {
  Json limit = {{"count", 1000}, {"window_seconds", 600}};
  return {{"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
          {"rate_limits",
           {{"signin_per_address", limit},
            {"signin_per_account", limit},
            {"reset_per_address", limit},
            {"reset_per_account", limit},
            {"anonymous_signin_per_address", limit}}},
          {"country_code", country},
          {"sheet_file", Source("assets/data/offline-sheet.tsv")},
          {"onboarding_rewards_file", Source("server/data/onboarding-rewards.json")}};
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The player's own save files: the token and the wallet byte for byte, the
// progress as its record. The progress's leaderboard line is rebuilt from the
// player's name whenever the file is read (and written back with the next
// save), so only its score counts. (The daily leaderboard starts afresh on a
// new day by design.)
std::map<std::string, std::string> PlayerFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"user_authentication_token", "user_prefs"}) {
    if (fs::exists(dir / name)) files[name] = ReadFile(dir / name);
  }
  if (fs::exists(dir / "glyphdash-playerdata")) {
    Json progress = Json::parse(ReadFile(dir / "glyphdash-playerdata"), nullptr, false);
    if (progress.is_object() && progress.contains("usernameAndScore") && progress["usernameAndScore"].is_object()) {
      Json score = progress["usernameAndScore"].value("score", Json());
      progress["usernameAndScore"] = Json{{"score", score}};
    }
    files["glyphdash-playerdata"] = progress.dump();
  }
  return files;
}

std::vector<std::string> LoadingTextsOfAFirstStart() {
  return {"until /loading/text \"Loading info...\" 30",    "until /loading/text \"Authenticating...\" 30",
          "until /loading/text \"Loading config...\" 30",  "until /loading/text \"Loading profile...\" 30",
          "until /loading/text \"Loading rewards...\" 30", kStartUpDone};
}

std::vector<Json> EventsOf(const Json& dump) {
  std::vector<Json> events;
  for (const auto& text : dump["analytics"]["events"]) events.push_back(Json::parse(text.get<std::string>()));
  return events;
}

int CountEvents(const std::vector<Json>& events, const std::string& name) {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const Json& e) { return e["event"] == name; }));
}

bool HasRequest(const Json& dump, const std::string& method, const std::string& path, int status) {
  for (const auto& r : dump["network"]["requests"]) {
    const std::string address = r["address"];
    if (r["method"] == method && address.size() >= path.size() &&
        address.compare(address.size() - path.size(), path.size(), path) == 0 && r["status"] == status)
      return true;
  }
  return false;
}

// An encrypted save file of a data folder, read with the game's own pass
// phrase setting.
Json EncryptedFile(const fs::path& dir, const std::string& name, const std::string& passPhraseSetting) {
  Json settings = Json::parse(ReadFile(Source("assets/settings.json")));
  engine::Application::SetPersistentDataPath(dir);
  Orvane::Common::PersistentStorage::EncryptedFileManager files(
      settings.at(Json::json_pointer(passPhraseSetting)).get<std::string>());
  std::string text;
  if (!files.LoadFromFile(name, text)) return Json();
  return Json::parse(text, nullptr, false);
}

void WriteEncryptedFile(const fs::path& dir, const std::string& name, const std::string& passPhraseSetting,
                        const Json& content) {
  Json settings = Json::parse(ReadFile(Source("assets/settings.json")));
  fs::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir);
  Orvane::Common::PersistentStorage::EncryptedFileManager files(
      settings.at(Json::json_pointer(passPhraseSetting)).get<std::string>());
  ASSERT_TRUE(files.WriteToFile(name, content.dump()));
}

// What the server answers the player (GET with the player's bearer token),
// through the game's own web layer. The bound only ends a hung test.
Json AskServer(const std::string& url, const std::string& accessToken) {
  engine::World world;
  auto request = engine::WebRequest::Get(url);
  request->SetRequestHeader("authorization", "Bearer " + accessToken);
  std::string body;
  bool done = false;
  request->SendWebRequest([&](engine::WebRequest& r) {
    body = r.text();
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

// One tournament race as a player plays it: type, tap, answer.
std::vector<std::string> PlayOneRace() {
  return {"until /race/started true 60",   "type-sentence 8", "until /race/hasWon true 60", "tap",
          "until /question/shown true 60", "answer right",    "until /race/hasWon false 60"};
}

class OnlineGame : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    // A server that outlives the game it was started by becomes this test's
    // own child, which the test can wait for.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    root = testing_support::MakeTempDir("online");
    data = root / "data";
  }
  void TearDown() override {
    if (server) server->Stop();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // `port` 0: the server picks one.
  ::testing::AssertionResult StartServer(const Json& config = ServerConfig(), int port = 0) {
    fs::create_directories(root / "server");
    server = std::make_unique<server_testing::ServerProcess>(root / "server", config.dump());
    return server->Start(port);
  }
  std::string ServerUrl() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }

  std::unique_ptr<e2e::GameProcess> Game(std::vector<std::string> args = {}) {
    if (server && std::find(args.begin(), args.end(), "--server") == args.end()) {
      args.insert(args.begin(), {"--server", ServerUrl()});
    }
    auto game = std::make_unique<e2e::GameProcess>(data, args);
    EXPECT_TRUE(game->Start());
    return game;
  }

  // Runs lines to their end; the last dump.
  Json Run(e2e::GameProcess& game, const std::vector<std::string>& lines) {
    for (const auto& l : lines) game.Send(l);
    auto dump = game.Dump();
    EXPECT_TRUE(dump.has_value()) << game.StderrTail();
    return dump.value_or(Json());
  }

  fs::path root, data;
  std::unique_ptr<server_testing::ServerProcess> server;
};

TEST_F(OnlineGame, AFirstStartShowsEveryStepThenASecondStartReauthenticates) {
  ASSERT_TRUE(StartServer(ServerConfig("US")));
  {
    auto game = Game();
    Json end = Run(*game, LoadingTextsOfAFirstStart());
    EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
    EXPECT_EQ(end["loading"]["shown"], false);
    EXPECT_EQ(end["auth"]["loggedIn"], true);
    EXPECT_EQ(end["auth"]["registered"], false);
    EXPECT_EQ(end["config"]["gameId"], kGameId);
    EXPECT_EQ(end["config"]["gameName"], "Sprintvale");
    ASSERT_TRUE(end["profile"].is_object()) << end["profile"].dump();
    EXPECT_FALSE(end["profile"]["userId"].get<std::string>().empty());
    // A new player in a country with first-week rewards meets the first-time flow.
    EXPECT_EQ(end["ftue"]["shown"], true);
    EXPECT_TRUE(HasRequest(end, "POST", "/v1/auth/anonymous-signin", 200)) << end["network"].dump();
    for (const auto& r : end["network"]["requests"]) {
      EXPECT_EQ(r["address"].get<std::string>().find('?'), std::string::npos) << "no query in the request log";
    }
  }
  auto again = Game();
  Json end = Run(*again, {"until /loading/text \"Reauthenticating...\" 30", kStartUpDone});
  EXPECT_EQ(again->Finish(), 0) << again->StderrTail();
  EXPECT_TRUE(HasRequest(end, "POST", "/v1/token", 200)) << end["network"].dump();
  EXPECT_FALSE(HasRequest(end, "POST", "/v1/auth/anonymous-signin", 200)) << "the returning player keeps the account";
  EXPECT_EQ(end["loading"]["shown"], false);
}

TEST_F(OnlineGame, AnalyticsSendAppOpenOncePerProcessWithTheDocumentsKeysInOrder) {
  ASSERT_TRUE(StartServer());
  auto game = Game();
  // The start-up, then the menu scene once more: its new controller copy
  // must not open the app a second time.
  Json end = Run(*game, {kStartUpDone, "load splash", "until /scene \"Menu\" 10", "wait 1"});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  auto events = EventsOf(end);
  ASSERT_FALSE(events.empty()) << end["analytics"].dump();
  EXPECT_EQ(CountEvents(events, "app-open"), 1);
  EXPECT_EQ(CountEvents(events, "app-initialised"), 1);
  // Not registered and no first-time flow here: the session starts when the
  // first-time check says no.
  EXPECT_EQ(CountEvents(events, "session-start"), 1);
  EXPECT_EQ(events[0]["event"], "app-open");

  const std::vector<std::string> top = {"user_id", "event", "properties"};
  const std::vector<std::string> props = {"country_code", "game_name", "username", "email", "os", "app_version"};
  for (const auto& e : events) {
    std::vector<std::string> keys, propertyKeys;
    for (const auto& [k, v] : e.items()) keys.push_back(k);
    for (const auto& [k, v] : e["properties"].items()) propertyKeys.push_back(k);
    EXPECT_EQ(keys, top) << e.dump();
    EXPECT_EQ(propertyKeys, props) << e.dump();
  }
  // Before the profile the identity is empty; after it, the player's.
  const Json& open = events[0];
  EXPECT_EQ(open["user_id"], "");
  EXPECT_EQ(open["properties"]["country_code"], "");
  EXPECT_EQ(open["properties"]["username"], "");
  EXPECT_EQ(open["properties"]["email"], "");
  auto initialised =
      std::find_if(events.begin(), events.end(), [](const Json& e) { return e["event"] == "app-initialised"; });
  ASSERT_NE(initialised, events.end());
  EXPECT_EQ((*initialised)["user_id"], end["profile"]["userId"]);
  EXPECT_EQ((*initialised)["properties"]["country_code"], "ZZ");
}

TEST_F(OnlineGame, ARefreshStartsFiftyMinutesAndOneSecondAfterTheLastOneNotAtFifty) {
  ASSERT_TRUE(StartServer());
  auto game = Game({"--clock", "2027-01-15T10:00:00"});
  Json ready = Run(*game, {kStartUpDone, "focus lost"});
  ASSERT_EQ(ready["loading"]["startUpDone"], true) << game->StderrTail();
  const long long since = ready["auth"]["sinceRefreshMs"];
  ASSERT_LT(since, 3000000);
  // Exactly 50 minutes since the last refresh (the controller's wake-up).
  std::ostringstream jump;
  jump << "clock +" << (3000000 - since) / 1000 << "." << std::setw(3) << std::setfill('0') << (3000000 - since) % 1000;
  Json atFifty = Run(*game, {jump.str(), "focus gained"});
  EXPECT_EQ(atFifty["auth"]["sinceRefreshMs"], 3000000);
  EXPECT_EQ(atFifty["auth"]["freshnessRefreshes"], 0) << "exactly 50 minutes does not refresh";

  Json later = Run(*game, {"focus lost", "clock +1", "focus gained"});
  EXPECT_EQ(later["auth"]["freshnessRefreshes"], 1);
  // The refresh goes out and, once answered, starts a new 50 minutes.
  Json settled = Run(*game, {"until /network/inFlight 0 30"});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_TRUE(HasRequest(settled, "POST", "/v1/token", 200)) << settled["network"].dump();
  EXPECT_LT(settled["auth"]["sinceRefreshMs"].get<long long>(), 60000);
}

int CountRequests(const Json& dump, const std::string& path) {
  int n = 0;
  for (const auto& r : dump["network"]["requests"]) {
    const std::string address = r["address"];
    if (address.size() >= path.size() && address.compare(address.size() - path.size(), path.size(), path) == 0) ++n;
  }
  return n;
}

// Focus, coins and the profile each ask for a refresh once the token is old:
// three asks at once from one device. However their answers meet, the
// device keeps a sign-in that works, and the next start finds the same
// player.
TEST_F(OnlineGame, ThreeRefreshesAtOnceLeaveTheDeviceSignedInAfterARestart) {
  ASSERT_TRUE(StartServer());
  std::string player;
  {
    auto game = Game({"--clock", "2027-01-15T10:00:00"});
    Json ready = Run(*game, {kStartUpDone});
    ASSERT_EQ(ready["loading"]["startUpDone"], true) << game->StderrTail();
    ASSERT_TRUE(ready["profile"].is_object());
    player = ready["profile"]["userId"];
    const int before = CountRequests(ready, "/v1/token");
    // No frame runs between these lines: the three asks come in one frame.
    Json asked = Run(*game, {"focus lost", "clock +3001", "focus gained", "focus lost", "focus gained", "focus lost",
                             "focus gained", "until /network/inFlight 0 30"});
    EXPECT_EQ(CountRequests(asked, "/v1/token") - before, 1) << "one refresh on its way at a time";
    EXPECT_TRUE(HasRequest(asked, "POST", "/v1/token", 200)) << asked["network"].dump();
    EXPECT_LT(asked["auth"]["sinceRefreshMs"].get<long long>(), 60000);
    EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  }
  auto again = Game();
  Json end = Run(*again, {"until /loading/text \"Reauthenticating...\" 30", kStartUpDone});
  EXPECT_EQ(again->Finish(), 0) << again->StderrTail();
  EXPECT_TRUE(HasRequest(end, "POST", "/v1/token", 200)) << end["network"].dump();
  EXPECT_FALSE(HasRequest(end, "POST", "/v1/auth/anonymous-signin", 200)) << "the player was not started afresh";
  ASSERT_TRUE(end["profile"].is_object());
  EXPECT_EQ(end["profile"]["userId"], player);
}

// A server set up for another game refuses the game's key: that is no
// refusal of the player's sign-in, which stays with every file.
TEST_F(OnlineGame, ARefusedKeyKeepsTheReturningPlayersTokenAndOffersTryAgain) {
  ASSERT_TRUE(StartServer());
  {
    auto first = Game();
    Json end = Run(*first, {kStartUpDone});
    ASSERT_EQ(end["auth"]["loggedIn"], true) << first->StderrTail();
    EXPECT_EQ(first->Finish(), 0);
  }
  auto before = PlayerFiles(data);
  ASSERT_EQ(server->Stop(), 0);
  Json config = ServerConfig();
  config["identity_api_key"] = "another-games-key";
  server = std::make_unique<server_testing::ServerProcess>(root / "server", config.dump());
  ASSERT_TRUE(server->Start());

  auto game = Game({"--server", ServerUrl()});
  Json waiting = Run(*game, {"until /loading/tryAgainShown true 60"});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_TRUE(HasRequest(waiting, "POST", "/v1/token", 400)) << waiting["network"].dump();
  EXPECT_FALSE(HasRequest(waiting, "POST", "/v1/auth/anonymous-signin", 200));
  EXPECT_EQ(waiting["auth"]["loggedIn"], true);
  EXPECT_EQ(waiting["popup"]["title"], "Failed") << "the server answered: no network fault";
  EXPECT_EQ(waiting["popup"]["message"], "This game is not set up for this server.");
  EXPECT_EQ(PlayerFiles(data), before);
}

TEST_F(OnlineGame, ALowestVersionAboveTheAppsShowsTheForceUpdateScreen) {
  Json game = Json::parse(ReadFile(Source("assets/data/offline-config.json")));
  game["android_version"] = "99.0";
  game["ios_version"] = "99.0";
  if (!game.contains("boss_reward")) game["boss_reward"] = 50;
  Json config = ServerConfig();
  config["games"] = Json::array({game});
  ASSERT_TRUE(StartServer(config));
  auto run = Game();
  Json end = Run(*run, {"until /forceUpdate/shown true 60"});
  EXPECT_EQ(run->Finish(), 0) << run->StderrTail();
  EXPECT_EQ(end["forceUpdate"]["shown"], true);
}

// A server that does not know this game refuses its configuration: the
// overlay keeps the reason, the start-up goes no further, and "Try again"
// asks once more.
TEST_F(OnlineGame, ARefusedConfigurationKeepsItsReasonOnTheOverlayWithTryAgain) {
  Json other = Json::parse(ReadFile(Source("assets/data/offline-config.json")));
  other["game_name"] = "Otherdale";
  other["game_id"] = "oth7Kq2mX9pL4vN8sR1t";
  if (!other.contains("boss_reward")) other["boss_reward"] = 50;
  Json config = ServerConfig();
  config["games"] = Json::array({other});
  ASSERT_TRUE(StartServer(config));
  auto game = Game();
  Json waiting = Run(*game, {"until /loading/tryAgainShown true 60"});
  const std::string reason = waiting["loading"]["text"];
  EXPECT_NE(reason, "Loading config...") << "the configuration's reason replaces the step's text";
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(waiting["loading"]["shown"], true);
  EXPECT_EQ(waiting["loading"]["startUpDone"], false);
  EXPECT_TRUE(waiting["profile"].is_null()) << "no profile before a configuration";
  Json again = Run(*game, {"click \"Try Again\"", "until /loading/tryAgainShown true 60"});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_EQ(again["loading"]["text"], reason);
  int configRequests = 0;
  for (const auto& r : again["network"]["requests"]) {
    if (r["address"].get<std::string>().find("/v1/economy/get-game-configs") != std::string::npos) ++configRequests;
  }
  EXPECT_EQ(configRequests, 2) << again["network"].dump();
}

// No server at first: the country lookup falls back to the time zone and the
// sign-in waits for "Try again"; once the server is there, the same press
// carries the start-up to its end.
TEST_F(OnlineGame, AnUnreachableServerGivesTheTimeZoneAsCountryAndTryAgainResumes) {
  server_testing::PortHold hold;
  const int port = hold.Port();
  ASSERT_NE(port, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  auto game = Game({"--server", url, "--tz", "Europe/Berlin"});
  Json waiting = Run(*game, {"until /loading/tryAgainShown true 60"});
  EXPECT_EQ(waiting["loading"]["text"], "Authenticating...");
  EXPECT_EQ(waiting["loading"]["shown"], true);
  EXPECT_EQ(waiting["auth"]["loggedIn"], false);

  // The server comes up on the port the game was given (held until then);
  // the player tries again.
  ASSERT_TRUE(StartServer(ServerConfig(), port));
  hold.Release();
  Json end = Run(*game, {"click \"Try Again\"", kStartUpDone});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_EQ(end["loading"]["startUpDone"], true);
  EXPECT_EQ(end["auth"]["loggedIn"], true);
  auto events = EventsOf(end);
  auto initialised =
      std::find_if(events.begin(), events.end(), [](const Json& e) { return e["event"] == "app-initialised"; });
  ASSERT_NE(initialised, events.end()) << end["analytics"].dump();
  EXPECT_EQ((*initialised)["properties"]["country_code"], "Europe/Berlin");
}

// A returning player whose server is down: neither the start-up's refresh
// nor a later one costs the player the token or a file.
TEST_F(OnlineGame, AStoppedServerKeepsAReturningPlayersTokenAndFiles) {
  ASSERT_TRUE(StartServer());
  {
    auto first = Game();
    Json end = Run(*first, {kStartUpDone});
    ASSERT_EQ(end["auth"]["loggedIn"], true) << first->StderrTail();
    EXPECT_EQ(first->Finish(), 0);
  }
  const std::string url = ServerUrl();
  auto before = PlayerFiles(data);
  ASSERT_TRUE(before.count("user_authentication_token"));
  ASSERT_EQ(server->Stop(), 0);

  auto game = Game({"--server", url, "--clock", "2027-01-15T10:00:00"});
  Json waiting = Run(*game, {"until /loading/tryAgainShown true 60"});
  EXPECT_EQ(waiting["loading"]["text"], "Reauthenticating...");
  EXPECT_EQ(waiting["popup"]["shown"], true);
  EXPECT_EQ(waiting["popup"]["title"], "Network Error");
  EXPECT_EQ(waiting["popup"]["message"], "Check your internet connection");
  EXPECT_EQ(waiting["auth"]["loggedIn"], true);
  // A refresh more than 50 minutes on meets the stopped server as well.
  Json later = Run(*game, {"click OK", "focus lost", "clock +3001", "focus gained", "until /network/inFlight 0 30"});
  EXPECT_EQ(later["auth"]["freshnessRefreshes"], 1);
  EXPECT_EQ(later["auth"]["loggedIn"], true);
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_EQ(PlayerFiles(data), before);
}

// The service is the authority on XP and coins: after a tournament the
// device holds what the service holds.
TEST_F(OnlineGame, ATournamentsXpAndCoinsAreTheSameInTheFilesAndOnTheServer) {
  ASSERT_TRUE(StartServer());
  auto game = Game({"--seed", "11"});
  Json end = Run(*game, {kStartUpDone, "autoplay 1 8", "until /scoring/pendingCoinReports 0 30",
                         "until /scoring/pendingXp 0 30", "until /network/inFlight 0 30"});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  ASSERT_EQ(end["scene"], "Menu") << game->StderrTail();

  Json player = Json::parse(ReadFile(data / "glyphdash-playerdata"));
  Json prefs = EncryptedFile(data, "user_prefs", "/persistence/prefsPassphrase");
  Json token = EncryptedFile(data, "user_authentication_token", "/persistence/authenticationTokenPassphrase");
  ASSERT_TRUE(token.is_object());
  Json profile = AskServer(ServerUrl() + "/v1/profile/get-profile-details", token["accessToken"]);
  ASSERT_TRUE(profile.is_object()) << profile.dump();
  ASSERT_EQ(profile["error"], false) << profile.dump();
  const Json& data = profile["data"];
  EXPECT_GT(player["xp"].get<int>(), 0);
  EXPECT_EQ(std::to_string(player["xp"].get<int>()), data["brainPoints"].get<std::string>());
  ASSERT_TRUE(prefs.is_object()) << "user_prefs";
  EXPECT_GT(data["coinsList"]["Sprintvale_coins"].get<int>(), 0);
  EXPECT_EQ(prefs["coins"], data["coinsList"]["Sprintvale_coins"]) << prefs.dump();
  EXPECT_EQ(end["menu"]["coinsText"], std::to_string(data["coinsList"]["Sprintvale_coins"].get<int>()));
}

// The sum of the "amount"s of a pending-reports file (the coins the device
// expects its waiting reports to win), and how many there are.
std::pair<int, int> WaitingCoins(const fs::path& dir) {
  if (!fs::exists(dir / "glyphdash-pendingcoins")) return {0, 0};
  Json file = Json::parse(ReadFile(dir / "glyphdash-pendingcoins"), nullptr, false);
  int sum = 0, count = 0;
  for (const auto& r : file.value("reports", Json::array())) {
    sum += r.value("amount", 0);
    ++count;
  }
  return {sum, count};
}

// The player's coins on the server, asked with the token of the data folder.
int ServerCoins(const std::string& url, const fs::path& dir) {
  Json token = EncryptedFile(dir, "user_authentication_token", "/persistence/authenticationTokenPassphrase");
  if (!token.is_object()) return -1;
  Json profile = AskServer(url + "/v1/profile/get-profile-details", token["accessToken"]);
  if (!profile.is_object() || profile.value("error", true)) return -1;
  return profile["data"]["coinsList"]["Sprintvale_coins"].get<int>();
}

// The server goes away between two races of a tournament: the game plays on
// to the podium and the menu, keeps every gain it made on the device, and
// once the server is back (the next start) the service holds exactly what the
// device showed: the coins before, plus every report of the rest of the
// tournament, each counted once.
TEST_F(OnlineGame, AServerStoppedInTheMiddleOfATournamentLosesNothing) {
  ASSERT_TRUE(StartServer());
  auto game = Game({"--seed", "11"});
  Json first = Run(*game, {kStartUpDone, "autoplay 1 8", "until /menu/playInteractable true 60", "click Play",
                           "until /spinner/resultShown true 60"});
  ASSERT_EQ(first["spinner"]["isBoss"], false) << "the seed must give a topic, not a boss";
  std::vector<std::string> race = PlayOneRace();
  std::vector<std::string> lines = {"click \"Spin Result\""};
  lines.insert(lines.end(), race.begin(), race.end());
  lines.push_back("until /scoring/pendingCoinReports 0 30");
  Json afterOne = Run(*game, lines);
  const int xpBefore = afterOne["player"]["data"]["xp"];
  // Everything so far is the service's: the coins it holds now.
  const int coinsBefore = ServerCoins(ServerUrl(), data);
  ASSERT_GT(coinsBefore, 0);
  EXPECT_EQ(std::stoi(afterOne["menu"]["coinsText"].get<std::string>()), coinsBefore);
  ASSERT_EQ(server->Stop(), 0);

  lines.clear();
  for (int r = 0; r < 3; ++r) lines.insert(lines.end(), race.begin(), race.end());
  lines.pop_back();  // the last race ends on the podium, not in a new race
  lines.push_back("until /race/podiumDisplayed true 60");
  lines.push_back("until /network/inFlight 0 30");
  lines.push_back("tap");
  lines.push_back("until /scene \"Menu\" 60");
  lines.push_back("until /network/inFlight 0 30");
  Json end = Run(*game, lines);
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_EQ(end["scene"], "Menu");
  EXPECT_EQ(end["auth"]["loggedIn"], true);
  Json player = Json::parse(ReadFile(data / "glyphdash-playerdata"));
  EXPECT_GT(player["xp"].get<int>(), xpBefore) << "three races' XP stay on the device";
  const auto [waitingCoins, waitingReports] = WaitingCoins(data);
  // Three races, the tournament's end and the questions: all kept.
  EXPECT_GE(waitingReports, 5);
  EXPECT_GT(waitingCoins, 0);
  const int expected = coinsBefore + waitingCoins;
  EXPECT_EQ(std::stoi(end["menu"]["coinsText"].get<std::string>()), expected) << "shown at once, while away";

  // The server is back (on a port of its own); the next start sends what waits.
  ASSERT_TRUE(server->Start());
  auto again = Game();
  Json back = Run(*again, {kStartUpDone, "until /scoring/pendingCoinReports 0 60", "until /scoring/pendingXp 0 60",
                           "until /network/inFlight 0 30"});
  EXPECT_EQ(again->Finish(), 0) << again->StderrTail();
  EXPECT_FALSE(fs::exists(data / "glyphdash-pendingcoins"));
  EXPECT_EQ(ServerCoins(ServerUrl(), data), expected) << "every report counted, and once";
  Json prefs = EncryptedFile(data, "user_prefs", "/persistence/prefsPassphrase");
  EXPECT_EQ(prefs["coins"], expected);
  EXPECT_EQ(back["menu"]["coinsText"], std::to_string(expected));
}

// The other side of keeping the token when the server is down: a stored
// sign-in that the provider refuses outright is given up, and the player
// goes on as a new anonymous player.
TEST_F(OnlineGame, AStoredSignInTheProviderRefusesStartsAfreshAsANewPlayer) {
  ASSERT_TRUE(StartServer());
  WriteEncryptedFile(data, "user_authentication_token", "/persistence/authenticationTokenPassphrase",
                     {{"refreshToken", "not-a-refresh-token"},
                      {"accessToken", "not-an-access-token"},
                      {"expirationTime", 3600},
                      {"isRegisteredUser", false}});
  WriteEncryptedFile(data, "user_prefs", "/persistence/prefsPassphrase", {{"coins", 50}, {"tokari", 0}});
  auto game = Game();
  Json end = Run(*game, {"until /loading/text \"Reauthenticating...\" 30", kStartUpDone});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_TRUE(HasRequest(end, "POST", "/v1/token", 400)) << end["network"].dump();
  EXPECT_TRUE(HasRequest(end, "POST", "/v1/auth/anonymous-signin", 200)) << end["network"].dump();
  EXPECT_EQ(end["auth"]["loggedIn"], true);
  Json token = EncryptedFile(data, "user_authentication_token", "/persistence/authenticationTokenPassphrase");
  EXPECT_NE(token["refreshToken"], "not-a-refresh-token");
  Json prefs = EncryptedFile(data, "user_prefs", "/persistence/prefsPassphrase");
  EXPECT_NE(prefs.value("coins", 0), 50) << "the old wallet went with the old sign-in";
}

TEST_F(OnlineGame, ADeepLinkOpensItsScreenAtTheEndOfTheStartUpOnce) {
  ASSERT_TRUE(StartServer());
  auto game = Game({"--link", "shop/summer"});
  Json end = Run(*game, {kStartUpDone});
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  EXPECT_FALSE(end["settings"].contains("deeplink")) << "a link is taken once";
  EXPECT_EQ(end["shop"]["shown"], true) << "the link opens the shop";
  EXPECT_EQ(end["menu"]["shown"], false);
}

// The default edition starts its own server beside it and stops it with it;
// --offline starts none and sends nothing.
TEST_F(OnlineGame, TheEmbeddedServerServesTheGameAndEndsWithIt) {
  auto game = Game();
  Json end = Run(*game, {kStartUpDone});
  ASSERT_EQ(end["loading"]["startUpDone"], true) << game->StderrTail();
  EXPECT_EQ(end["config"]["gameId"], kGameId);
  EXPECT_TRUE(fs::exists(data / "glyphdash-server.db"));
  // The server is the game's child (its pid is the game's while the game
  // lives). Should it outlive the game, it becomes this test's child, so the
  // test asks about it by its own handle, never by a pid alone.
  const std::string children =
      ReadFile("/proc/" + std::to_string(game->pid()) + "/task/" + std::to_string(game->pid()) + "/children");
  ASSERT_FALSE(children.empty());
  const pid_t child = std::stoi(children);
  EXPECT_EQ(game->Finish(), 0) << game->StderrTail();
  // -1: not this test's child, so the game waited for it; the child's own
  // pid: it ended after the game, as --exit-with-parent makes it do.
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_NE(ended, 0) << "the server outlived the game";

  auto offline = Game({"--offline"});
  Json quiet = Run(*offline, {"until /menu/playInteractable true 30", "wait 1"});
  EXPECT_EQ(offline->Finish(), 0) << offline->StderrTail();
  EXPECT_TRUE(quiet["network"]["requests"].empty()) << quiet["network"].dump();
}

}  // namespace
