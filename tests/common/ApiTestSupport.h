#pragma once
// A headless world on a scripted transport, with settings that name a test
// backend and an API table holding the account operations and one GET.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/api/APIDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Settings.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/support/TestWorld.h"

namespace api_test {

using Answer = engine::ScriptedTransport::Answer;

inline constexpr const char* kBase = "https://api.test";
inline constexpr const char* kTokenUrl = "https://identity.test/v1/token?key=secret-key-123";

inline std::string SettingsText() {
  return R"({
    "persistence": {"authenticationTokenPassphrase": "a1b2c3d4e5f60718293a4b5c6d7e8f90"},
    "api": {
      "baseUrl": "https://api.test/",
      "refreshTokenUrl": ")" +
         std::string(kTokenUrl) + R"(",
      "networkAPI": {
        "meta": {"title": "test", "version": "1"},
        "paths": [
          {"id": "auth-anonymous-signin", "uri": "/v1/auth/anonymous-signin", "method": 1},
          {"id": "auth-signin", "uri": "/v1/auth/signin", "method": 1},
          {"id": "auth-signup", "uri": "/v1/auth/signup", "method": 1},
          {"id": "v3-sign-up", "uri": "/v3/auth/sign-up", "method": 1},
          {"id": "auth-reset-password", "uri": "/v1/auth/reset-password", "method": 1},
          {"id": "auth-delete-user", "uri": "/v1/auth/delete-user", "method": 1},
          {"id": "profile-get-profle-details", "uri": "https://profile.test/details", "method": 0},
          {"id": "no-address", "uri": "", "method": 1}
        ]
      }
    }
  })";
}

// A component to own requests and nothing else.
class Host : public engine::MonoBehaviour {};

class ApiTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Log::SetStderr(false);
    engine::Log::ClearCapture();
    ASSERT_TRUE(engine::Settings::LoadText(SettingsText()));
    InstallTransport();
    apiData = Orvane::Common::API::APIDataSO::FromSettings();
    apiData->GameName = "Glyph Dash";
    host = world->CreateGameObject("Network")->AddComponent<Host>();
  }
  void TearDown() override {
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
  // A new World drops the transport; the restarted game gets a fresh one.
  void RestartGame() {
    Restart();
    InstallTransport();
    host = world->CreateGameObject("Network")->AddComponent<Host>();
  }
  void InstallTransport() {
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
  }
  // Adds a component whose fields are set before it wakes.
  template <class T, class Setup>
  T* Make(Setup setup, const std::string& name = "Component") {
    engine::World::BuildScope scope(*world);
    T* component = world->CreateGameObject(name)->AddComponent<T>();
    setup(*component);
    return component;
  }
  static std::string Url(const std::string& path) { return std::string(kBase) + path; }
  static bool Logged(engine::LogLevel level, const std::string& text) {
    for (const auto& e : engine::Log::Captured())
      if (e.level == level && e.message == text) return true;
    return false;
  }
  // Whether any captured log line contains the text.
  static bool LogMentions(const std::string& text) { return engine::Log::Contains(text, true); }

  std::shared_ptr<engine::ScriptedTransport> transport;
  std::shared_ptr<Orvane::Common::API::APIDataSO> apiData;
  Host* host = nullptr;
};

}  // namespace api_test
