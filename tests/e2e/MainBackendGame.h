#pragma once
// What the end-to-end tests of the game against the real glyphdash-server
// share: the server on the test's clock file, requests as the game sends
// them, registration with the game's own token, the game's encrypted files,
// and runs of the real game that end in a `dump`.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/GameFiles.h"
#include "e2e/GameProcess.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "server/ServerProcess.h"
#include "support/FormEncoding.h"
#include "support/TestWorld.h"

namespace e2e {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

inline constexpr const char* kStartUpDone = "until /loading/startUpDone true 60";
inline constexpr const char* kTokenFile = "user_authentication_token";
inline constexpr const char* kTokenSetting = "/persistence/authenticationTokenPassphrase";

inline std::string Source(const std::string& path) { return std::string(GLYPHDASH_SOURCE_DIR) + "/" + path; }

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}


class MainBackendGameTest : public ::testing::Test {
 protected:
  // The test's folder, with the server's folder in it (for its files).
  void MakeRoot(const std::string& tag) {
    signal(SIGPIPE, SIG_IGN);
    root = testing_support::MakeTempDir(tag);
    fs::create_directories(root / "server");
  }
  // The configuration every such server gets; `extra` adds or replaces
  // members. Set the clock first.
  void StartServer(const Json& extra) {
    Json limit = {{"count", 1000}, {"window_seconds", 600}};
    Json config = {{"password_hashing", {{"time_cost", 2}, {"memory_kib", 19456}, {"parallelism", 1}}},
                   {"rate_limits", {{"anonymous_signin_per_address", limit}}},
                   {"country_code", "ZZ"},
                   {"sheet_file", Source("assets/data/offline-sheet.tsv")},
                   {"onboarding_rewards_file", Source("server/data/onboarding-rewards.json")}};
    for (const auto& [key, value] : extra.items()) config[key] = value;
    server = std::make_unique<server_testing::ServerProcess>(root / "server", config.dump());
    server->extraArguments = {"--clock-file", (root / "clock").string()};
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override {
    if (server) EXPECT_EQ(server->Stop(), 0);
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }

  // The server's clock, in Unix seconds.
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
  // The main backend's JSON routes: the token travels in the body.
  Json Main(const std::string& path, const std::string& token, Json body = Json::object(), int* status = nullptr) {
    body["token"] = token;
    return Post(path, body.dump(), "application/json", "", status);
  }
  // Registration through the existing route, for the token the game holds or
  // a new player's; `reward` is the first-time flow's choice.
  Json Register(const std::string& name, std::string access = "", const std::string& reward = "") {
    if (access.empty()) {
      access = Post("/v1/auth/anonymous-signin",
                    "countryCode=ZZ&timeZoneName=UTC&timeZoneOffsetInSeconds=0&game_name=Glyph%20Dash",
                    "application/x-www-form-urlencoded")["data"]["accessToken"];
    }
    return Post("/v1/auth/signup",
                "email=" + testing_support::UrlEncode(name + "@example.com") + "&username=" + name +
                    "&name=Sam%20Racer&password=tiger-stripes&age=11&game_name=Glyph%20Dash&referral_code=&"
                    "onboarding_reward=" + testing_support::UrlEncode(reward),
                "application/x-www-form-urlencoded", access)["data"];
  }
  // The game in `data` signs in once, then its account is registered and the
  // game's token file holds the registered account's tokens.
  void RegisterTheGamesPlayer(const fs::path& data, const std::string& name, const std::string& reward = "") {
    Run(data, {kStartUpDone});
    Json token = EncryptedFile(data, kTokenFile, kTokenSetting);
    ASSERT_TRUE(token.is_object());
    Json registered = Register(name, token["accessToken"], reward);
    ASSERT_TRUE(registered.is_object()) << registered.dump();
    token["accessToken"] = registered["accessToken"];
    token["refreshToken"] = registered["refreshToken"];
    token["isRegisteredUser"] = true;
    ASSERT_TRUE(WriteEncryptedFile(data, kTokenFile, kTokenSetting, token));
  }
  int64_t ServerTokari(const std::string& access) {
    Json profile = Send(engine::WebRequest::Get(Url() + "/v1/profile/get-profile-details"), access, nullptr);
    return profile.is_object() && profile["data"].is_object() ? profile["data"].value("orvanes", -1) : -1;
  }
  // The access token the game in `data` holds now.
  std::string Access(const fs::path& data) {
    return EncryptedFile(data, kTokenFile, kTokenSetting)["accessToken"];
  }

  // Runs the lines in the game of `data`; the inspector after them, and after
  // `then` when given. `args` come after --server URL --seed 7.
  Json Run(const fs::path& data, const std::vector<std::string>& lines, const std::vector<std::string>& then = {},
           Json* afterThen = nullptr, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"--server", Url(), "--seed", "7"};
    all.insert(all.end(), args.begin(), args.end());
    GameProcess game(data, all);
    EXPECT_TRUE(game.Start());
    for (const auto& l : lines) game.Send(l);
    auto dump = game.Dump(dumpBound);
    EXPECT_TRUE(dump.has_value()) << game.StderrTail();
    if (afterThen) {
      for (const auto& l : then) game.Send(l);
      auto later = game.Dump(dumpBound);
      EXPECT_TRUE(later.has_value()) << game.StderrTail();
      *afterThen = later.value_or(Json());
    }
    EXPECT_EQ(game.Finish(), 0) << game.StderrTail();
    return dump.value_or(Json());
  }

  fs::path root;
  std::unique_ptr<server_testing::ServerProcess> server;
  // How long a run may take to reach its `dump` before the test gives up on
  // it (whole tournaments take minutes under the sanitizers).
  std::chrono::seconds dumpBound{120};
};

}  // namespace e2e
