// The analytics service's events: the document, its identity fields and the
// send, whose answer (or failure) is dropped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/analytics/EventsManager.h"
#include "common/analytics/GameAnalyticsTrail.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using Orvane::Common::Analytics::EventsManager;
using Orvane::Common::Analytics::GameAnalyticsTrail;
using Answer = engine::ScriptedTransport::Answer;

// Requests end up in a scripted transport's record rather than on a network. Settings, version,
// platform and transport are set through static calls and do not belong to the world, so SetUp
// writes what the tests rely on and TearDown puts the platform back and clears the settings for
// whatever runs next.
class EventsManagerTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Settings::LoadText(R"({"analytics":{"serviceUrl":"http://analytics.test/"}})");
    engine::Application::SetVersion("1.2.3");
    transport = std::make_shared<engine::ScriptedTransport>();
    engine::WebSystem::SetTransport(transport);
  }
  void TearDown() override {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
  EventsManager* Make() { return world->CreateGameObject("Events Manager")->AddComponent<EventsManager>(); }

  std::shared_ptr<engine::ScriptedTransport> transport;
};

// The texts are compared whole, so a changed key order, a stray space or an additional key fails.
// An extra property needs both its key and its value: "score" with "12" is appended last, while
// "score" without a value gives the same document as no key at all. With emptyFields the user id
// and the country code go out blank although both are set here, and the game's name stays.
TEST_F(EventsManagerTest, TheDocumentKeepsItsKeysInOrderWithAtMostOneExtraProperty) {
  EventsManager::userID = "u1";
  EventsManager::countryCode = "DE";
  EventsManager::gameName = "Sprintvale";
  struct Case {
    std::optional<std::string> key, value;
    bool emptyFields;
    std::string expected;
  } cases[] = {
      {std::nullopt, std::nullopt, false,
       R"({"user_id":"u1","event":"e","properties":{"country_code":"DE","game_name":"Sprintvale","username":"","email":"","os":"android","app_version":"1.2.3"}})"},
      {"score", "12", false,
       R"({"user_id":"u1","event":"e","properties":{"country_code":"DE","game_name":"Sprintvale","username":"","email":"","os":"android","app_version":"1.2.3","score":"12"}})"},
      {"score", std::nullopt, false,
       R"({"user_id":"u1","event":"e","properties":{"country_code":"DE","game_name":"Sprintvale","username":"","email":"","os":"android","app_version":"1.2.3"}})"},
      {std::nullopt, std::nullopt, true,
       R"({"user_id":"","event":"e","properties":{"country_code":"","game_name":"Sprintvale","username":"","email":"","os":"android","app_version":"1.2.3"}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(EventsManager::BuildEvent("e", c.key, c.value, c.emptyFields), c.expected);
}

TEST_F(EventsManagerTest, OnAnIPhoneEveryEventSaysIos) {
  // The platform is set before the component is made, so the component meets it from its first
  // moment; TearDown sets it back.
  engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  Make();
  auto doc = nlohmann::json::parse(EventsManager::BuildEvent("e", std::nullopt, std::nullopt, false));
  EXPECT_EQ(doc["properties"]["os"], "ios");
}

TEST_F(EventsManagerTest, AnEventIsOnePostAndItsAnswerOrFailureIsDropped) {
  for (Answer answer : {Answer::Json(R"({"ok":true})"), Answer::Status(500, "oops"), Answer::ConnectionFailure()}) {
    // Cleared each round, so that the count of one further down refers to this round's event
    // alone.
    transport->ClearRecord();
    transport->EnqueuePost("http://analytics.test/events/add-event", answer);
    Make();
    Frames(1);
    EventsManager::OnEvent("competition-level-complete", std::string("score"), std::string("7"));
    // Five frames leave room for the answer to arrive and for a second attempt to show itself,
    // which is why the count is checked only afterwards.
    Frames(5);
    ASSERT_EQ(transport->requests().size(), 1u) << "no retry";
    const auto& r = transport->lastRequest();
    EXPECT_EQ(r.url, "http://analytics.test/events/add-event");
    EXPECT_EQ(r.contentType, "application/json");
    auto body = nlohmann::json::parse(r.body);
    EXPECT_EQ(body["event"], "competition-level-complete");
    EXPECT_EQ(body["properties"]["score"], "7");
    EXPECT_EQ(engine::WebSystem::InFlightCount(), 0u);
    // The next round starts in a restarted world, and the transport and the service address are
    // put in place again as SetUp did for the first round.
    Restart();
    engine::WebSystem::SetTransport(transport);
    engine::Settings::LoadText(R"({"analytics":{"serviceUrl":"http://analytics.test/"}})");
  }
}

TEST_F(EventsManagerTest, AnEventNamesNoChildAndNoParentButKeepsItsShape) {
  Make();
  EventsManager::userID = "u1";
  EventsManager::OnEvent("app-initialised");
  // ordered_json keeps the members as they stand in the text; plain nlohmann::json sorts them by
  // name and would hide a changed order.
  auto body = nlohmann::ordered_json::parse(transport->lastRequest().body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : body["properties"].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"country_code", "game_name", "username", "email", "os", "app_version"}));
  EXPECT_EQ(body["properties"]["username"], "");
  EXPECT_EQ(body["properties"]["email"], "");
  EXPECT_EQ(body["user_id"], "u1") << "the account's id is what links an event to a player";
}

TEST_F(EventsManagerTest, TheLogShowsTheEventsNameButNoIdentity) {
  Make();
  engine::Log::ClearCapture();
  EventsManager::userID = "u-4711";
  EventsManager::OnEvent("app-initialised");
  // Finding the event's name first proves that the event was logged, so the missing id cannot be
  // explained by an empty log.
  ASSERT_TRUE(engine::Log::Contains("Event:  app-initialised"));
  EXPECT_FALSE(engine::Log::Contains("u-4711", true));
}

TEST_F(EventsManagerTest, WithoutAServiceAddressNothingIsSent) {
  engine::Settings::LoadText(R"({"analytics":{"serviceUrl":""}})");
  Make();
  EventsManager::OnEventWithEmptyFields("app-open");
  Frames(2);
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_TRUE(engine::Log::Contains("Event:  app-open"));
}

TEST_F(EventsManagerTest, ASecondCopyRemovesItselfAndTheFirstStays) {
  auto* first = Make();
  // The second copy is held by a Ref, which turns false once its component is gone; a plain
  // pointer could not be asked that. The frame that follows gives the removal time to happen.
  engine::Ref<EventsManager> second(Make());
  Frames(1);
  EXPECT_EQ(EventsManager::instance, first);
  EXPECT_FALSE(second);
}

TEST(GameAnalyticsTrail, KeepsTheLastFiftyCallsAsShortTexts) {
  engine::World world;
  auto* trail = GameAnalyticsTrail::Install();
  ASSERT_EQ(GameAnalyticsTrail::Current(), trail);
  using GA = engine::platform::GameAnalytics;
  GA::Get().NewDesignEvent("Warmup_level");
  GA::Get().NewProgressionEvent(GA::ProgressionStatus::Start, "animals", "cats", "Level_no_1");
  GA::Get().NewProgressionEvent(GA::ProgressionStatus::Complete, "animals", "cats", "Level_Progress", 31);
  GA::Get().NewResourceEvent(GA::ResourceFlow::Sink, "coins", 50, "skin", "Gold Skin");
  std::vector<std::string> expected = {"design:Warmup_level", "progression:Start:animals:cats:Level_no_1",
                                       "progression:Complete:animals:cats:Level_Progress:31",
                                       "resource:Sink:coins:50:skin:Gold Skin"};
  EXPECT_EQ(std::vector<std::string>(trail->calls().begin(), trail->calls().end()), expected);
  // Four calls came before these sixty, so 64 were made and the oldest 14 fall out: the four above
  // and WPM:0 to WPM:9. That leaves WPM:10 at the front and WPM:59 at the back.
  for (int i = 0; i < 60; ++i) GA::Get().NewDesignEvent("WPM:" + std::to_string(i));
  EXPECT_EQ(trail->calls().size(), 50u);
  EXPECT_EQ(trail->calls().front(), "design:WPM:10");
  EXPECT_EQ(trail->calls().back(), "design:WPM:59");
}

}  // namespace
