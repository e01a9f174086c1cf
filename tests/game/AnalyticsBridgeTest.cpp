// The game's bridge to the analytics SDKs and the SDK's start.
#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/platform/RecordingAttribution.h"
#include "engine/platform/RecordingGameAnalytics.h"
#include "tests/support/TestWorld.h"
#include "ui/push/EventsManager.h"
#include "ui/push/GAInit.h"

namespace {

using engine::platform::GameAnalytics;
using Resource = engine::platform::RecordingGameAnalytics::Resource;
using Tracked = engine::platform::RecordingAttribution::Tracked;

// Checks what the game's bridge passes on to the analytics and attribution SDKs by installing
// recording implementations of both. SetUp installs them before it creates the bridge, so its
// events land in the recorders, which the tests then read. The last test leaves the bridge aside
// and counts how often the SDK is started.
class AnalyticsBridgeTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto ga = std::make_unique<engine::platform::RecordingGameAnalytics>();
    // Taken before the move, which leaves ga empty. The pointer stays valid as long as the
    // recorder remains installed.
    sdk = ga.get();
    GameAnalytics::Set(std::move(ga));
    auto at = std::make_unique<engine::platform::RecordingAttribution>();
    attribution = at.get();
    engine::platform::Attribution::Set(std::move(at));
    bridge = world->CreateGameObject("Bridge")->AddComponent<EventsManager>();
  }
  engine::platform::RecordingGameAnalytics* sdk = nullptr;
  engine::platform::RecordingAttribution* attribution = nullptr;
  EventsManager* bridge = nullptr;
};

TEST_F(AnalyticsBridgeTest, PurchasesBecomeResourceEventsAndATokariPackageAlsoAnAttributionEvent) {
  bridge->ShopEventt({{"coins", "250"}, {"item_type", "skin"}, {"item_id", "Gold Skin"}});
  bridge->OnTokariBuy({{"coins", "500"}, {"tokari", "20"}});
  using Flow = GameAnalytics::ResourceFlow;
  // A purchase is a sink of coins. The package is two events, 500 coins out and 20 tokari in.
  // Amounts turn from text into numbers, while the item id "20" stays text.
  std::vector<Resource> expected = {{Flow::Sink, "coins", 250, "skin", "Gold Skin"},
                                    {Flow::Sink, "coins", 500, "tokari", "20"},
                                    {Flow::Source, "tokari", 20, "tokari", "20"}};
  EXPECT_EQ(sdk->Of<Resource>(), expected);
  // One event for two purchases, as the skin is not reported here; its values stay text.
  EXPECT_EQ(attribution->events, (std::vector<Tracked>{{"tokari_buy", {{"coins", "500"}, {"tokari", "20"}}}}));
}

TEST_F(AnalyticsBridgeTest, SignUpAndSignInAreAttributionEventsWithEmptyMaps) {
  bridge->SignUpEvent();
  bridge->SignInEvent();
  EXPECT_EQ(attribution->events, (std::vector<Tracked>{{"sign_up", {}}, {"sign_in", {}}}));
}

TEST_F(AnalyticsBridgeTest, ASecondBridgeRemovesItself) {
  // Held by a Ref because the second bridge is gone after the next frame.
  engine::Ref<EventsManager> second(world->CreateGameObject("Bridge 2")->AddComponent<EventsManager>());
  Frames(1);
  EXPECT_EQ(EventsManager::Instance, bridge);
  EXPECT_FALSE(second);
}

TEST_F(AnalyticsBridgeTest, GAInitStartsTheSdkOnWakingAndOnEveryTrackingAnswer) {
  // Loaded before the component is added, since it starts the SDK as it wakes and needs the keys
  // by then.
  engine::Settings::LoadText(R"({"gameAnalytics":{"gameKey":"gk","secretKey":"sk"}})");
  auto* init = world->CreateGameObject("GA")->AddComponent<GAInit>();
  init->OnTrackingDenied();
  init->OnTrackingAuthorized();
  // One start on waking, one on the denial and one on the authorisation make three.
  EXPECT_EQ(sdk->initializeCount, 3);
  EXPECT_EQ(sdk->lastGameKey, "gk");
  EXPECT_EQ(sdk->lastSecretKey, "sk");
  // Settings are shared, so the keys must not reach later tests.
  engine::Settings::Clear();
}

}  // namespace
