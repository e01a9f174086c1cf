// A family's accounts end to end: the real game, headless, against a real
// glyphdash-server. A guest plays a tournament, registers, logs out, logs in
// again by user name and by e-mail; the parent resets the password from the
// outbox message in a real browser (Debian's headless Chromium, driven over
// WebDriver); the account is deleted.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/persistence/EncryptedFileManager.h"
#include "e2e/BrowserDriver.h"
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

// Sent at the start of each test and again after a registration, sign-in, logout or deletion, so
// that the next dump is not taken while the game is still starting up.
constexpr const char* kStartUpDone = "until /loading/startUpDone true 60";
constexpr const char* kPassword = "tiger-stripes";
constexpr const char* kNewPassword = "lion-mane-42";

std::string Source(const std::string& path) { return std::string(GLYPHDASH_SOURCE_DIR) + "/" + path; }

// A file that can't be opened reads as an empty string, with no error; DeviceXp() relies on that
// and turns it into 0.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `country` decides the first-time flow: the reward lists know "US", not "ZZ".
Json ServerConfig(const std::string& country = "ZZ") {
  // The tests sign in again and again from one address, so each limit is set far above what they
  // use: 1000 in 600 seconds.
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
          {"onboarding_rewards_file", Source("server/data/onboarding-rewards.json")},
          {"shop_catalogue_file", Source("assets/data/shop.json")}};
}

// Decrypts a file the game wrote, with the pass phrase found at a JSON pointer in the game's own
// settings. A file that won't load gives a null Json and text that isn't JSON a discarded one, so
// callers test is_object() first.
Json EncryptedFile(const fs::path& dir, const std::string& name, const std::string& passPhraseSetting) {
  Json settings = Json::parse(ReadFile(Source("assets/settings.json")));
  // Process-wide setting, made before the load because the file is then asked for by its bare
  // name.
  engine::Application::SetPersistentDataPath(dir);
  Orvane::Common::PersistentStorage::EncryptedFileManager files(
      settings.at(Json::json_pointer(passPhraseSetting)).get<std::string>());
  std::string text;
  if (!files.LoadFromFile(name, text)) return Json();
  return Json::parse(text, nullptr, false);
}

using e2e::Browser;
using e2e::Http;
using e2e::HttpJson;

// Gives each test its own temporary directory, server, database and game process. Tests drive the
// game with script lines through Run() and judge the JSON dump that comes back, the files on the
// device and the server's database.
class AccountsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writing to a pipe whose reader has exited would otherwise kill the test process; ignored,
    // the write just fails and the test can report it.
    signal(SIGPIPE, SIG_IGN);
    root = testing_support::MakeTempDir("accounts");
    data = root / "data";
    fs::create_directories(root / "server");
    // Country() is virtual and is called here rather than in a constructor, so a derived fixture's
    // answer counts. The server must be up before the game is made, since ServerUrl() needs its
    // port.
    server = std::make_unique<server_testing::ServerProcess>(root / "server", ServerConfig(Country()).dump());
    ASSERT_TRUE(server->Start());
    game = std::make_unique<e2e::GameProcess>(data, std::vector<std::string>{"--server", ServerUrl(), "--seed", "11"});
    ASSERT_TRUE(game->Start());
  }
  // Runs even when SetUp() stopped at a failed ASSERT, so game and server may still be null.
  void TearDown() override {
    std::string gameLog;
    if (game) {
      // The game is ended before its log is read, so that the log is complete.
      game->Send("quit");
      game->Finish();
      gameLog = ReadFile(game->StderrPath());
    }
    const std::string log = server ? server->Stderr() : "";
    for (const char* secret : {kPassword, kNewPassword, "parent@example.org", "arent@example.org"}) {
      EXPECT_EQ(log.find(secret), std::string::npos) << "the server's log shows " << secret;
      EXPECT_EQ(gameLog.find(secret), std::string::npos) << "the game's log shows " << secret;
    }
    for (const std::string& token : tokens) {
      // Token() records an empty string for a missing key, and an empty string is found at
      // position 0 of any text; the length test keeps that from failing the check.
      if (token.size() > 8) EXPECT_EQ(gameLog.find(token), std::string::npos) << "the game's log shows a token";
    }
    if (server) server->Stop();
    // With an error code, a directory that can't be removed doesn't throw out of the tear-down.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string ServerUrl() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }
  // No first-time flow by default.
  virtual std::string Country() const { return "ZZ"; }

  // Sends the lines in order, then asks for one dump. Without a dump the check fails and a null
  // Json is returned; indexing it yields nulls, so comparisons with real values fail too.
  Json Run(const std::vector<std::string>& lines) {
    for (const auto& l : lines) game->Send(l);
    auto dump = game->Dump();
    EXPECT_TRUE(dump.has_value()) << game->StderrTail();
    return dump.value_or(Json());
  }
  // The grown-up check, answered as a parent would.
  Json PassGate() {
    Json d = Run({"wait 0.5"});
    // The question must begin with the sum: "3 + 4" gives a = 3 and b = 4, sscanf returns 2, and 7
    // is filled in.
    std::string q = d["gate"].value("question", "");
    int a = 0, b = 0;
    EXPECT_EQ(std::sscanf(q.c_str(), "%d + %d", &a, &b), 2) << "the grown-up check is asked: " << d["gate"].dump();
    return Run({"fill Answer " + std::to_string(a + b), "click Check", "wait 0.5"});
  }
  // The token the game holds; every one seen must stay out of the logs.
  Json Token() {
    Json t = EncryptedFile(data, "user_authentication_token", "/persistence/authenticationTokenPassphrase");
    if (t.is_object()) {
      for (const char* key : {"accessToken", "refreshToken"}) tokens.push_back(t.value(key, ""));
    }
    return t;
  }
  // Filled by Token(), searched for in the game's log by TearDown().
  std::vector<std::string> tokens;
  // Reads the XP from the player file on the device, not from the server or the screen. A missing
  // file, broken JSON or no "xp" all count as 0.
  int DeviceXp() {
    auto text = ReadFile(data / "glyphdash-playerdata");
    auto player = Json::parse(text, nullptr, false);
    return player.is_object() ? player.value("xp", 0) : 0;
  }
  // Starts from the menu. "Sign In" opens the screen and "Sign in" sends it; the two differ only
  // in case.
  Json SignIn(const std::string& who, const std::string& password) {
    return Run({"click \"Sign In\"", "wait 0.3", "fill Email " + who, "fill Password " + password, "click \"Sign in\"",
                "until /auth/registered true 30", "wait 3", kStartUpDone, "wait 1"});
  }
  // Ends on the menu: a logout shows the sign-in screen, which is closed.
  Json Logout() {
    // This dump is taken with the sign-in screen still open, and it is the one returned; Back is
    // clicked afterwards.
    Json out = Run({"click Profile", "wait 1.5", "click Logout", "wait 0.3", "click OK",
                    "until /auth/registered false 30", "wait 3", kStartUpDone, "wait 1"});
    EXPECT_EQ(out["account"]["screen"], "sign-in") << "the way back in is offered";
    Run({"click Back", "wait 0.3"});
    return out;
  }
  // Looks into the server's database over a separate read-only connection. A failed query, such as
  // one with a misspelt table, gives -1 and so can't pass for an expected 0.
  int Count(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(server->Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }
  // Takes the first message with a link; the link ends at the carriage return that closes its
  // line, or at the end of the text if there is none. No link gives an empty string.
  std::string ResetLink() {
    for (const auto& entry : fs::directory_iterator(server->Database().parent_path() / "outbox")) {
      const std::string mail = ReadFile(entry.path());
      auto at = mail.find("http://");
      if (at != std::string::npos) return mail.substr(at, mail.find('\r', at) - at);
    }
    return "";
  }

  fs::path root, data;
  std::unique_ptr<server_testing::ServerProcess> server;
  std::unique_ptr<e2e::GameProcess> game;
};

// One long scenario on one account: id, xp and coins taken from the guest are the yardstick for
// later steps, and each step starts on the screen the one before it left.
TEST_F(AccountsEndToEnd, AGuestRegistersSignsInAgainResetsThePasswordInABrowserAndIsDeleted) {
  // A guest plays a tournament.
  Json played = Run({kStartUpDone, "autoplay 1 8", "wait 2"});
  ASSERT_EQ(played["scene"], "Menu") << game->StderrTail();
  const std::string id = played["profile"]["userId"];
  // Called only to record the guest's tokens for the log check.
  Token();
  const int xp = DeviceXp();
  const std::string coins = played["menu"]["coinsText"];
  ASSERT_GT(xp, 0);
  ASSERT_NE(coins, "0");

  // Registration keeps the same account, its XP and its coins.
  Run({"click \"Sign In\"", "wait 0.3", "click \"Sign up\"", "wait 0.3", "fill Name Sam", "fill Username Racer7",
       "fill Age 10", "fill Email parent@example.org", std::string("fill Password ") + kPassword, "click \"Sign up\""});
  PassGate();
  Json registered = Run({"until /auth/registered true 30", "wait 3", kStartUpDone, "wait 1"});
  EXPECT_EQ(registered["profile"]["userId"], id) << game->StderrTail();
  EXPECT_EQ(registered["menu"]["coinsText"], coins);
  EXPECT_EQ(DeviceXp(), xp);

  // The child buys a skin; the server keeps it with the account.
  ASSERT_GE(std::stoi(coins), 3000) << "a tournament pays for the cheapest skin";
  // The purchase is judged only once the waiting screen has gone, so the popup holds the outcome.
  Json bought = Run({"click Shop", "until /shop/shown true 10", "click \"Close Video\"", "click Skins",
                     "click \"Chocolate Bear\"", "click YES", "until /waiting/shown false 70", "wait 0.2"});
  EXPECT_EQ(bought["popup"]["title"], "Success") << bought["popup"].dump();
  const std::string coinsLeft = bought["shop"]["coinsText"];
  EXPECT_EQ(coinsLeft, std::to_string(std::stoi(coins) - 3000));
  Run({"click OK", "click Back", "until /menu/playInteractable true 10"});

  // Logged out, the device forgets the account; by user name and by e-mail
  // it comes back with its XP, coins and the skin, worn.
  auto skin = [](const Json& dump, const std::string& name) {
    // A skin that isn't listed comes back as null, whose "owned" equals neither true nor false, so
    // both kinds of check fail.
    for (const auto& i : dump["shop"]["skins"]) {
      if (i["name"] == name) return i;
    }
    return Json();
  };
  for (const std::string& who : {std::string("racer7"), std::string("Parent@Example.org")}) {
    SCOPED_TRACE(who);
    Json out = Logout();
    EXPECT_NE(out["profile"]["userId"], id) << "a new guest";
    EXPECT_EQ(out["menu"]["coinsText"], "0");
    Json guest = Run({"click Shop", "until /shop/shown true 10"});
    EXPECT_EQ(skin(guest, "Chocolate Bear")["owned"], false) << "the guest does not own the account's skin";
    Run({"click Back", "until /menu/playInteractable true 10"});
    Json back = SignIn(who, kPassword);
    EXPECT_EQ(back["profile"]["userId"], id) << game->StderrTail();
    EXPECT_EQ(back["menu"]["coinsText"], coinsLeft);
    EXPECT_EQ(DeviceXp(), xp);
    Json shop = Run({"click Shop", "until /shop/shown true 10"});
    EXPECT_EQ(skin(shop, "Chocolate Bear")["owned"], true);
    EXPECT_EQ(skin(shop, "Chocolate Bear")["chosen"], true);
    EXPECT_EQ(shop["player"]["look"]["skin"], "Chocolate Bear") << "the bear wears it";
    Run({"click \"Close Video\"", "click Back", "until /menu/playInteractable true 10"});
  }

  // The parent resets the password from the outbox message, in a browser.
  const std::string oldRefresh = Token().value("refreshToken", "");
  Json asked = Run({"click Profile", "wait 1.5", "click Back", "wait 0.3"});
  (void)asked;
  Json gone = Logout();
  (void)gone;
  // The request has to be answered before ResetLink() looks for the message.
  Run({"click \"Sign In\"", "wait 0.3", "click \"Forgot Password\"", "wait 0.3", "fill Email parent@example.org",
       "click Send", "until /network/inFlight 0 30"});
  const std::string link = ResetLink();
  ASSERT_FALSE(link.empty());
  // Skips only what follows; TearDown() still runs and checks the logs.
  if (!Browser::Available()) GTEST_SKIP() << "chromium and chromium-driver are not installed (scripts/setup)";
  {
    // The block ends the browser and its driver before the test goes on, and well before
    // TearDown() removes the profile directory.
    Browser browser(root / "browser-profile");
    ASSERT_TRUE(browser.ok()) << "chromedriver started no session: " << browser.last();
    browser.Open(link);
    browser.Type("#password", kNewPassword);
    browser.Type("#confirmation", kNewPassword);
    browser.Click("#submit");
    EXPECT_TRUE(browser.Reads("#outcome", "The new password is set. You can sign in with it in the game now."))
        << browser.last();
  }
  // Asks the server directly, past the game, to see the bare status. No answer leaves it 0, which
  // doesn't match 401.
  auto login = [&](const std::string& password) {
    return Http(engine::WebRequest::Post(
                    ServerUrl() + "/v1/auth/signin",
                    {{"email", ""}, {"username", "Racer7"}, {"password", password}, {"game_name", "Sprintvale"}}))
        .status;
  };
  EXPECT_EQ(login(kPassword), 401) << "the old password stops working";
  auto refresh = engine::WebRequest::Post(ServerUrl() + "/v1/token",
                                          {{"grant_type", "refresh_token"}, {"refresh_token", oldRefresh}});
  EXPECT_EQ(Http(refresh).status, 400) << "and so do the old sessions";

  // Back in the game with the new password, then deleted for good.
  Run({"click Back", "wait 0.3", "click Back", "wait 0.3"});
  Json again = SignIn("Racer7", kNewPassword);
  // Must hold before going on, since the deletion checks below look for this id.
  ASSERT_EQ(again["profile"]["userId"], id);
  Token();
  Run({"click Profile", "wait 1.5", "click \"Delete account\"", "wait 0.3", "click OK"});
  PassGate();
  Json deleted = Run({"until /auth/registered false 30", "wait 3", kStartUpDone, "wait 1"});
  EXPECT_NE(deleted["profile"]["userId"], id);
  // Each entry completes a query, such as SELECT COUNT(*) FROM progress WHERE account_id = '...'.
  // A new table keyed by account needs an entry here to be covered.
  for (const char* where :
       {"accounts WHERE id", "progress WHERE account_id", "game_progress WHERE account_id",
        "refresh_tokens WHERE account_id", "password_resets WHERE account_id", "outbox WHERE account_id",
        "referral_codes WHERE account_id", "race_stats WHERE account_id"}) {
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + where + " = '" + id + "'"), 0) << where;
  }
  // Events are searched by text, because the id may stand anywhere inside the document.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM analytics_events WHERE instr(document, '" + id + "')"), 0);
  // Nothing of the deleted player on the device: the files there are the new guest's.
  for (const auto& entry : fs::directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(ReadFile(entry.path()).find(id), std::string::npos) << entry.path();
  }
  EXPECT_EQ(DeviceXp(), 0);
  // The device isn't left without a session: the new guest has a token of its own.
  EXPECT_NE(Token().value("accessToken", ""), "");
}

// A new player where the first week has rewards: the flow comes at the start.
class AccountsWithFirstWeekRewards : public AccountsEndToEnd {
 protected:
  std::string Country() const override { return "US"; }
};

// The surprise a child picks in the first-time flow is the one the server
// keeps for the first week's redemption.
TEST_F(AccountsWithFirstWeekRewards, TheRewardPickedInTheFirstTimeFlowGoesWithTheRegistration) {
  Json flow = Run({kStartUpDone, "until /ftue/shown true 10", "click FtueStart", "wait 0.5", "click FtueNext",
                   "wait 0.5", "click \"Gold Star\"", "wait 0.5", "click FtueOK", "wait 0.5", "click FtueNoThanks",
                   "wait 0.5", "click FtueSignUp", "wait 0.5"});
  ASSERT_EQ(flow["account"]["screen"], "create-account") << flow["account"].dump();
  Run({"fill Username Racer8", "fill Age 9", "fill Email parent@example.org", std::string("fill Password ") + kPassword,
       "click \"Create account\""});
  PassGate();
  // Registration alone isn't enough to wait for; requests still under way must finish before the
  // database is read.
  Json registered = Run({"until /auth/registered true 30", "until /network/inFlight 0 30"});
  ASSERT_EQ(registered["auth"]["registered"], true) << game->StderrTail();
  // The database is new for each test, so exactly one registered account can match.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE registered = 1 AND onboarding_reward = 'Gold Star'"), 1);
}

}  // namespace
