#pragma once
// The online edition's configuration, scoring and menu listeners on a
// scripted transport: settings naming test services, a signed-in token
// holder, the bearer request component, and an app controller that is not
// started (its start-up is not what these tests are about) holding a loading
// text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "common/api/APIDataSO.h"
#include "common/api/WebRequest.h"
#include "common/auth/UserAuthenticationToken.h"
#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/support/TestWorld.h"
#include "ui/shell/HCUIManager.h"

namespace economy_test {

using Answer = engine::ScriptedTransport::Answer;

inline const std::string kXpUrl = "https://economy.test/economy/gdh/add-xp";
inline const std::string kCoinsUrl = "https://economy.test/economy/gdh/calculate-coins";
inline const std::string kConfigUrl = "https://api.test/v1/economy/get-game-configs";
inline const std::string kProfileUrl = "https://api.test/v1/profile/get-profile-details";
inline const std::string kLiveSheet = "https://sheet.test/live.tsv";
inline const std::string kTestSheet = "https://sheet.test/test.tsv";
inline const std::string kGameId = "gdh7Kq2mX9pL4vN8sR1t";

inline std::string SettingsText(const std::filesystem::path& assets) {
  nlohmann::ordered_json s = {
      {"persistence",
       {{"prefsPassphrase", "c1ae8c79d55231be69f3f18a884af628"},
        {"authenticationTokenPassphrase", "52370ba7f5d738b97dfba1ce3395b83a"}}},
      {"assets", {{"dataDir", assets.string()}}},
      {"api",
       {{"baseUrl", "https://api.test"},
        {"networkAPI",
         {{"meta", {{"title", "test"}, {"version", "1"}}},
          {"paths",
           {{{"id", "economy-get-game-configs"}, {"uri", "/v1/economy/get-game-configs"}, {"method", 1}},
            {{"id", "profile-get-profle-details"}, {"uri", "/v1/profile/get-profile-details"}, {"method", 0}}}}}}}},
      {"economy", {{"baseUrl", "https://economy.test/"}, {"gameId", kGameId}}},
      {"content", {{"liveLevelURL", kLiveSheet}, {"testLevelURL", kTestSheet}}},
      {"analytics", {{"serviceUrl", ""}}},
      {"appInfo", {{"AndroidAppURL", "https://play.test/glyphdash"}, {"iOSAppURL", "https://apps.test/glyphdash"}}}};
  return s.dump();
}

class EconomyTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Log::SetStderr(false);
    engine::Log::ClearCapture();
    assets = testing_support::MakeTempDir("economy-assets");
    ASSERT_TRUE(engine::Settings::LoadText(SettingsText(assets)));
    StartGame();
  }
  void TearDown() override {
    engine::Settings::Clear();
    ForgetController();
    WorldTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
  }
  // The same data folder in a new World: what a restart of the game sees.
  void RestartGame() {
    ForgetController();
    Restart();
    StartGame();
  }
  void StartGame() {
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
    Orvane::Common::PersistentStorage::PrefsManager::initialize();
    auto* controller = world->CreateGameObject("HC UI Manager");
    controller->SetActive(false);
    hc = controller->AddComponent<Orvane::Common::UI::HCUIManager>();
    Orvane::Common::UI::HCUIManager::Instance = hc;
    loadingText = world->CreateGameObject("Loading Text")->AddComponent<engine::Text>();
    hc->loadingText = loadingText;
    holder = world->CreateGameObject("Token")->AddComponent<Orvane::Common::Authentication::UserAuthenticationToken>();
    SignIn("access-1");
    web = world->CreateGameObject("Web Request")->AddComponent<Orvane::Common::UI::WebRequest>();
    web->authenticationToken = holder;
    web->apiData = Orvane::Common::API::APIDataSO::FromSettings();
  }
  // The controller never woke, so it cannot take itself out of Instance as it
  // goes: the listeners that detach from it at the end must not find it.
  void ForgetController() {
    if (Orvane::Common::UI::HCUIManager::Instance == hc) Orvane::Common::UI::HCUIManager::Instance = nullptr;
    hc = nullptr;
  }
  void SignIn(const std::string& access) {
    Orvane::Common::Authentication::AuthenticationToken token;
    token.accessToken = access;
    token.refreshToken = access.empty() ? "" : "refresh-1";
    holder->SetToken(token);
  }
  // Adds a component whose fields are set before it wakes.
  template <class T, class Setup>
  T* Make(const std::string& name, Setup setup) {
    engine::World::BuildScope scope(*world);
    T* component = world->CreateGameObject(name)->AddComponent<T>();
    setup(*component);
    return component;
  }
  void WritePackedSheet(const std::string& text) { std::ofstream(assets / "offline-sheet.tsv") << text; }
  // The JSON body of a request as sent.
  static nlohmann::json Body(const engine::TransportRequest& r) { return nlohmann::json::parse(r.body); }
  static bool Logged(const std::string& text) { return engine::Log::Contains(text, true); }

  std::filesystem::path assets;
  std::shared_ptr<engine::ScriptedTransport> transport;
  Orvane::Common::UI::HCUIManager* hc = nullptr;
  engine::Text* loadingText = nullptr;
  Orvane::Common::Authentication::UserAuthenticationToken* holder = nullptr;
  Orvane::Common::UI::WebRequest* web = nullptr;
};

}  // namespace economy_test
