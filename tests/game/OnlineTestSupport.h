/*
 * Builds the world that online tests run in and tears it down again. OnlineTest loads the settings
 * from SettingsText, sets a fixed time zone and installs a scripted transport that the fixture
 * also keeps a pointer to. A test then queues an Answer under one of the URL constants, calls the
 * code it is about, runs some frames and looks at the recorded requests. SignIn puts a token into
 * the world first where a request needs one.
 */
#pragma once
// A headless world for the online screens: a scripted transport, settings
// that name test services, and a signed-in player's token.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Settings.h"
#include "engine/core/WallClock.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/support/TestWorld.h"

namespace online_test {

using Answer = engine::ScriptedTransport::Answer;

inline constexpr const char* kProfileUrl = "http://api.test/v1/profile/get-profile-details";
inline constexpr const char* kHobbiesUrl = "http://api.test/v1/profile/set-hobbies";
inline constexpr const char* kGameUrl = "http://api.test/v1/profile/set-favourite-game";
inline constexpr const char* kRewardsUrl = "http://backend.test/v2/get-onboarding-rewards";
inline constexpr const char* kCountryUrl = "http://geo.test/country";
inline constexpr const char* kEventsUrl = "http://analytics.test/events/add-event";
inline constexpr const char* kZone = "Europe/Vienna";

inline const char* SettingsText() {
  return R"({
    "persistence": {"prefsPassphrase": "0123456789abcdef0123456789abcdef",
                    "authenticationTokenPassphrase": "a1f21ceeaab95adb242958711c60b9f0"},
    "analytics": {"serviceUrl": "http://analytics.test/"},
    "backend": {"baseUrl": "http://backend.test/"},
    "geo": {"countryUrl": "http://geo.test/country"},
    "links": {"privacyUrl": "https://glyphdash.test/privacy"},
    "api": {
      "baseUrl": "http://api.test",
      "networkAPI": {
        "meta": {"title": "test", "version": "1"},
        "paths": [
          {"id": "profile-get-profle-details", "uri": "/v1/profile/get-profile-details", "method": 0},
          {"id": "profile-set-hobbies", "uri": "/v1/profile/set-hobbies", "method": 1},
          {"id": "profile-set-favourite-game", "uri": "/v1/profile/set-favourite-game", "method": 1}
        ]
      }
    }
  })";
}

// A component that owns routines and nothing else.
class Host : public engine::MonoBehaviour {};

class OnlineTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Log::SetStderr(false);
    // Drops what earlier tests logged, so that Logged finds messages of the running test.
    engine::Log::ClearCapture();
    ASSERT_TRUE(engine::Settings::LoadText(SettingsText()));
    ASSERT_TRUE(engine::WallClock::SetTimeZone(kZone));
    transport = std::make_shared<engine::ScriptedTransport>();
    // The fixture keeps its own pointer, through which tests queue answers and read requests after
    // the web system has been given the transport.
    engine::WebSystem::SetTransport(transport);
    host = world->CreateGameObject("Host")->AddComponent<Host>();
  }
  void TearDown() override {
    // Settings are reached through static calls and are not part of the world, so they have to be
    // cleared apart from it.
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
  // A player signed in with this access token.
  Orvane::Common::Authentication::UserAuthenticationToken* SignIn(const std::string& accessToken = "access-1") {
    auto* holder =
        world->CreateGameObject("Token")->AddComponent<Orvane::Common::Authentication::UserAuthenticationToken>();
    Orvane::Common::Authentication::AuthenticationToken token;
    token.accessToken = accessToken;
    token.refreshToken = "refresh-1";
    holder->SetToken(token);
    return holder;
  }
  static std::string Header(const engine::TransportRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.headers) {
      if (k == name) return v;
    }
    return "<none>";
  }
  static bool Logged(const std::string& text) { return engine::Log::Contains(text, true); }

  std::shared_ptr<engine::ScriptedTransport> transport;
  Host* host = nullptr;
};

}  // namespace online_test
