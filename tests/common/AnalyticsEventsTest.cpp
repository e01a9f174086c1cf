// The service events as the inspector sees them, and where a session's send
// waits.
#include <gtest/gtest.h>

#include "common/analytics/EventsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Settings.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using Orvane::Common::Analytics::EventsManager;
using Answer = engine::ScriptedTransport::Answer;

// Drives the static EventsManager calls in a test world whose web traffic goes to a scripted
// transport, then compares the manager's own SentEvents record with the requests that the
// transport received. The fixture puts settings, app version and transport in place before it adds
// the EventsManager component. An event shows up in SentEvents within the call, while its request
// is looked for only after frames have run.
constexpr const char* kUrl = "http://analytics.test/events/add-event";

class Caller : public engine::MonoBehaviour {};

class AnalyticsEventsTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Log::SetStderr(false);
    // Only the server root is set here. kUrl is this root plus "/events/add-event", so the two
    // must change together.
    engine::Settings::LoadText(R"({"analytics":{"serviceUrl":"http://analytics.test"}})");
    engine::Application::SetVersion("3.1.0");
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
    world->CreateGameObject("Events Manager")->AddComponent<EventsManager>();
  }
  void TearDown() override {
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
  std::shared_ptr<engine::ScriptedTransport> transport;
};

TEST_F(AnalyticsEventsTest, TheStartUpEventsAreSentExactlyAsDocumented) {
  EventsManager::countryCode = "AT";
  EventsManager::gameName = "Sprintvale";
  // The country is already "AT" at this point, yet the first expected body has an empty
  // country_code and keeps the game name.
  EventsManager::OnEventWithEmptyFields("app-open");
  EventsManager::userID = "u-17";
  EventsManager::OnEvent("app-initialised");
  auto* caller = world->CreateGameObject("App Controller")->AddComponent<Caller>();
  EventsManager::SesstionStart(caller);
  std::vector<std::string> expected = {
      R"({"user_id":"","event":"app-open","properties":{"country_code":"","game_name":"Sprintvale","username":"","email":"","os":"android","app_version":"3.1.0"}})",
      R"({"user_id":"u-17","event":"app-initialised","properties":{"country_code":"AT","game_name":"Sprintvale","username":"","email":"","os":"android","app_version":"3.1.0"}})",
      R"({"user_id":"u-17","event":"session-start","properties":{"country_code":"AT","game_name":"Sprintvale","username":"","email":"","os":"android","app_version":"3.1.0"}})",
  };
  EXPECT_EQ(std::vector<std::string>(EventsManager::SentEvents().begin(), EventsManager::SentEvents().end()), expected);
  Frames(2);
  ASSERT_EQ(transport->requests().size(), 3u);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(transport->requests()[i].url, kUrl);
    EXPECT_EQ(transport->requests()[i].body, expected[i]) << "the inspector shows what went out";
  }
}

TEST_F(AnalyticsEventsTest, TheInspectorKeepsTheLastFiftyNewestLast) {
  // Sixty events with scores 0 to 59 overflow the record by ten: scores 0 to 9 drop out and 10 is
  // the oldest one left.
  for (int i = 0; i < 60; ++i) EventsManager::OnEvent("competition-level-complete", "score", std::to_string(i));
  const auto& sent = EventsManager::SentEvents();
  ASSERT_EQ(sent.size(), 50u);
  EXPECT_NE(sent.front().find(R"("score":"10")"), std::string::npos);
  EXPECT_NE(sent.back().find(R"("score":"59")"), std::string::npos);
}

TEST_F(AnalyticsEventsTest, ASessionWaitsOnItsCallerAndACallerThatGoesEndsTheWait) {
  // The answer is held back ten frames, so the caller is destroyed after one frame with the send
  // still waiting. The 15 frames after that run past the moment the answer was due.
  transport->EnqueuePost(kUrl, Answer::Json("{}").After(10));
  auto* caller = world->CreateGameObject("Caller")->AddComponent<Caller>();
  EventsManager::SesstionStart(caller);
  Frames(1);
  world->Destroy(caller->gameObject());
  Frames(15);
  EXPECT_EQ(transport->requests().size(), 1u) << "sent once, never again";
  EXPECT_EQ(EventsManager::SentEvents().size(), 1u);
}

}  // namespace
