// The app controller's deep links: a link stored in the key-value store is
// taken once at the end of the start-up, opens its screen by its first
// segment, and leaves its further segments for the screens to check once.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "game/ShellTestSupport.h"

namespace {

using engine::PlayerPrefs;

class AppControllerDeepLink : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    EnterMenu();
    engine::Log::ClearCapture();
  }
};

TEST_F(AppControllerDeepLink, TheFirstSegmentOpensItsScreenOnceAndTheKeyGoes) {
  struct Case {
    const char* link;
    const char* opened;  // the log line of the screen it opens, or "" for none
  };
  for (const Case& c :
       {Case{"lumora/s", ""},
        Case{"competition", ""},
        Case{"shop", ""}, Case{"", ""}, Case{"settings/x", ""}}) {
    engine::Log::ClearCapture();
    PlayerPrefs::SetString("deeplink", c.link);
    hc()->CheckForDeeplink();
    if (std::string(c.link) == "lumora/s") {
      EXPECT_TRUE(hc()->lumoraUI && hc()->lumoraUI->activeSelf()) << "the games hub opens";
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("deeplink")) << c.link;
    ASSERT_TRUE(hc()->deeplinkPath) << c.link;
    EXPECT_EQ(hc()->deeplinkPath->front(), "") << "the first segment is acted on once";
    // The shop is there: its link opens it.
    EXPECT_EQ(hc()->shopUI->activeSelf(), std::string(c.link) == "shop") << c.link;
    hc()->shopUI->SetActive(false);
    if (*c.opened) {
      EXPECT_TRUE(engine::Log::Contains(c.opened, true)) << c.link;
    } else {
      EXPECT_FALSE(engine::Log::Contains("screen is not in this build yet", true)) << c.link;
    }
    // Nothing pending: a second check changes nothing.
    auto before = *hc()->deeplinkPath;
    hc()->CheckForDeeplink();
    EXPECT_EQ(*hc()->deeplinkPath, before);
  }
}

TEST_F(AppControllerDeepLink, TheCompetitionLinkOpensTheStandings) {
  ASSERT_NE(hc()->competitionManager, nullptr);
  EXPECT_FALSE(hc()->competitionManager->activeSelf());
  PlayerPrefs::SetString("deeplink", "competition");
  hc()->CheckForDeeplink();
  EXPECT_TRUE(hc()->competitionManager->activeSelf());
}

TEST_F(AppControllerDeepLink, AFurtherSegmentIsTrueOnceAtItsIndexOnly) {
  EXPECT_FALSE(hc()->CheckDeeplinkPath(0, "")) << "no link taken yet";
  PlayerPrefs::SetString("deeplink", "lumora/s//t");
  hc()->CheckForDeeplink();
  EXPECT_EQ(hc()->deeplinkPath->size(), 4u) << "empty segments are kept";
  EXPECT_FALSE(hc()->CheckDeeplinkPath(1, "t"));
  EXPECT_TRUE(hc()->CheckDeeplinkPath(1, "s"));
  EXPECT_FALSE(hc()->CheckDeeplinkPath(1, "s")) << "once";
  EXPECT_TRUE(hc()->CheckDeeplinkPath(3, "t"));
  EXPECT_FALSE(hc()->CheckDeeplinkPath(5, "s"));
  EXPECT_FALSE(hc()->CheckDeeplinkPath(-1, "s"));
}

}  // namespace
