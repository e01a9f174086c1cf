// The game hub: its tiles, a game's page, the back action and the links that
// open only after the grown-up check.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/script/Inspector.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/content/VerificationQuestionUI.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/hub/LumoraUI.h"
#include "ui/hub/OVGame.h"
#include "ui/onboarding/FTUEManager.h"
#include "ui/shell/HCUIManager.h"

namespace {

using namespace Orvane::Common::UI;
using Json = nlohmann::ordered_json;

// Checks how a game picks its link address, then plays the hub through the real menu by pressing
// named buttons. The hub's state is read from inspector snapshots, and a recording opener takes
// the place of the system's, so a link that opens shows up as an entry in its list. Pressing a
// link only raises the grown-up check; Answer fills it in and presses Check, and only then may the
// list grow.
TEST(OVGameAddress, TheDeepLinkWinsUnlessItIsOnlySpaces) {
  OVGame g;
  g.androidUrl = "https://play.example.org/a";
  g.iOSUrl = "https://apps.example.org/a";
  for (const char* blank : {"", " ", "    "}) {
    // Blanks of several lengths, so a test for emptiness alone would not pass. The store address
    // then depends on the flag: false gives the Android one, true the iOS one.
    g.deeplink = blank;
    EXPECT_EQ(g.Address(false), g.androidUrl) << "[" << blank << "]";
    EXPECT_EQ(g.Address(true), g.iOSUrl) << "[" << blank << "]";
  }
  g.deeplink = "https://games.example.org/open/a";
  EXPECT_EQ(g.Address(false), g.deeplink);
  EXPECT_GE(OVGame::Catalogue().size(), 4u) << "at least three games and the hub app";
}

class GameHubTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    EnterMenu();
    auto recording = std::make_unique<engine::platform::RecordingUrlOpener>();
    // The raw pointer is taken before the move, because recording is null afterwards and the
    // opener belongs to UrlOpener. Use it only until TearDown replaces it.
    opener = recording.get();
    engine::platform::UrlOpener::Set(std::move(recording));
  }
  void TearDown() override {
    engine::platform::UrlOpener::Set(nullptr);
    ShellTest::TearDown();
  }
  // Takes a new snapshot on each call and returns a copy, so a stored result doesn't follow later
  // clicks.
  Json Hub() { return engine::Inspector::Snapshot()["hub"]; }
  // The true includes inactive objects, so finding the gate doesn't mean it is showing; Answer
  // checks that separately.
  VerificationQuestionUI* Gate() { return world->FindObjectOfType<VerificationQuestionUI>(true); }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void Answer(int value) {
    auto* gate = Gate();
    ASSERT_TRUE(gate && gate->gameObject()->activeInHierarchy()) << "the grown-up check is asked";
    gate->answerInput->SetText(std::to_string(value));
    ASSERT_TRUE(Click("Check"));
  }
  engine::platform::RecordingUrlOpener* opener = nullptr;
};

TEST_F(GameHubTest, TheMenuOpensTheHubAndTwoPagesInARowKeepOnlyTheSecondsPictures) {
  ASSERT_TRUE(Click("Games"));
  Json h = Hub();
  EXPECT_EQ(h["shown"], true);
  EXPECT_EQ(h["games"].size(), OVGame::Catalogue().size());
  ASSERT_TRUE(Click("Word Woods"));
  EXPECT_EQ(Hub()["detail"]["game"], "Word Woods");
  ASSERT_TRUE(Click("Detail Back"));
  ASSERT_TRUE(Click("Number Ninja"));
  h = Hub();
  EXPECT_EQ(h["detail"]["game"], "Number Ninja");
  // Word Woods was opened just before, so a picture left over from its page would make this list
  // longer.
  EXPECT_EQ(h["detail"]["screenshots"], (Json{"hub_number_ninja_1", "hub_number_ninja_2"}));
  // Back closes the page first, then the hub.
  auto* hub = world->FindObjectOfType<LumoraUI>(true);
  hub->HandleBack();
  EXPECT_TRUE(Hub()["detail"].is_null());
  EXPECT_EQ(Hub()["shown"], true);
  hub->HandleBack();
  EXPECT_EQ(Hub()["shown"], false);
}

// Each shot keeps its orientation's size; the band shows the first whole, and
// scrolled to its right end the last one whole: none is out of reach.
TEST_F(GameHubTest, TheScreenshotsScrollInsideThePage) {
  ASSERT_TRUE(Click("Games"));
  auto* hub = world->FindObjectOfType<LumoraUI>(true);
  ASSERT_TRUE(hub->scrollRect);
  for (const char* name : {"Number Ninja", "Word Woods"}) {
    ASSERT_TRUE(Click(name));
    // The band is the visible part of the scroll area, in the same canvas units as the shots'
    // rectangles.
    const auto band = engine::RectTransform::Ensure(hub->scrollRect->gameObject())->CanvasRect();
    auto whole = [&band](engine::GameObject* shot) {
      const auto r = engine::RectTransform::Ensure(shot)->CanvasRect();
      // Only the horizontal extent counts, with half a unit of slack for rounding.
      return r.x >= band.x - 0.5f && r.x + r.width <= band.x + band.width + 0.5f;
    };
    ASSERT_GE(hub->addedScreenshots.size(), 2u) << name;
    const auto first = engine::RectTransform::Ensure(hub->addedScreenshots.front())->sizeDelta();
    // Number Ninja's shots are landscape with a fixed width, Word Woods' portrait with a fixed
    // height, so a different side is checked for each.
    if (std::string(name) == "Number Ninja") {
      EXPECT_EQ(first.x, LumoraUI::LANDSCAPE_WIDTH);
    } else {
      EXPECT_EQ(first.y, LumoraUI::PORTRAIT_HEIGHT);
    }
    EXPECT_NEAR(hub->scrollRect->horizontalNormalizedPosition(), 0, 1e-3) << name;
    EXPECT_TRUE(whole(hub->addedScreenshots.front())) << name;
    // Without this the check after scrolling would prove nothing, as the last shot might have been
    // visible all along.
    EXPECT_FALSE(whole(hub->addedScreenshots.back())) << name << ": the last one waits to the right";
    hub->scrollRect->SetHorizontalNormalizedPosition(1);
    EXPECT_TRUE(whole(hub->addedScreenshots.back())) << name;
    ASSERT_TRUE(Click("Detail Back"));
  }
}

TEST_F(GameHubTest, ALinkOpensOnlyAfterARightAnswer) {
  ASSERT_TRUE(Click("Games"));
  ASSERT_TRUE(Click("Number Ninja"));
  ASSERT_TRUE(Click("Open"));
  // One more than the right answer is wrong whatever the question is.
  Answer(Gate()->answer + 1);  // wrong
  EXPECT_TRUE(opener->opened.empty());
  // Closes the check by hand, so the next Open has to raise it again. The answer is then read
  // afresh, as the question may have changed.
  Gate()->gameObject()->SetActive(false);
  ASSERT_TRUE(Click("Open"));
  Answer(Gate()->answer);
  ASSERT_EQ(opener->opened.size(), 1u);
  // Only spaces in its deep link: the store address.
  EXPECT_EQ(opener->opened.back(), "https://play.example.org/store/apps/number-ninja");
}

TEST_F(GameHubTest, TheHubAppHasItsOwnPageAndTheFirstTimeFlowsLinkIsGuardedToo) {
  ASSERT_TRUE(Click("Games"));
  ASSERT_TRUE(Click(OVGame::HUB_APP_NAME));
  EXPECT_EQ(Hub()["detail"]["hubPage"], true);
  EXPECT_TRUE(Hub()["detail"]["screenshots"].empty());
  // Called directly, not through a button, to show that the guard sits behind the call itself.
  hc()->ftueManager->OpenHubApp();
  EXPECT_TRUE(opener->opened.empty()) << "nothing before the check";
  Answer(Gate()->answer);
  ASSERT_EQ(opener->opened.size(), 1u);
  EXPECT_EQ(opener->opened.back(), "https://play.example.org/store/apps/orvane-hub");
}

// The first-time flow's terms and privacy links: one page, each only after a
// right answer.
TEST_F(GameHubTest, TheFirstTimeFlowsTermsAndPrivacyOpenOnlyAfterARightAnswer) {
  auto* flow = hc()->ftueManager;
  ASSERT_TRUE(flow);
  flow->OnTermsOfService();
  Answer(Gate()->answer + 1);  // wrong
  EXPECT_TRUE(opener->opened.empty());
  Gate()->gameObject()->SetActive(false);
  flow->OnTermsOfService();
  Answer(Gate()->answer);
  flow->OnPrivacyPolicy();
  // Still the one opening from the terms; the privacy link waits for its own answer.
  EXPECT_EQ(opener->opened.size(), 1u) << "nothing before the check";
  Answer(Gate()->answer);
  const std::string privacy = engine::Settings::GetString(FTUEManager::PRIVACY_URL_SETTING);
  // Keeps the comparison below from passing on two empty addresses.
  EXPECT_FALSE(privacy.empty());
  EXPECT_EQ(opener->opened, (std::vector<std::string>{privacy, privacy}));
}

}  // namespace
