// The settings and about screens and the sound handler, in the menu.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/shell/AboutUI.h"
#include "ui/shell/SettingsUI.h"
#include "ui/shell/SoundHandler.h"

using namespace Orvane::Common::UI;

namespace {

// The silence threshold is applied to the product of the two volumes, not to either factor: 0.5 x
// 0.15 = 0.075 falls to 0, although 0.5 alone is well audible.
TEST(SoundHandlerVolume, ScalesBySourceAndSilencesBelowATenth) {
  struct Case {
    float volume, maxVolume, expected;
  };
  // The boundary itself still sounds: 0.2 x 0.5 = 0.1 is kept, while 0.19 x 0.5 = 0.095 becomes 0.
  for (const Case& c : {Case{0.5f, 0.15f, 0}, Case{0.5f, 0.3f, 0.15f}, Case{1, 0.6f, 0.6f}, Case{0.2f, 0.5f, 0.1f},
                        Case{0.19f, 0.5f, 0}, Case{0, 1, 0}}) {
    EXPECT_FLOAT_EQ(SoundHandler::Scaled(c.volume, c.maxVolume), c.expected) << c.volume << " x " << c.maxVolume;
  }
}

// Swaps in a URL opener that records instead of opening, so the link tests can read back what a
// click asked for.
class SettingsSoundTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto opener = std::make_unique<engine::platform::RecordingUrlOpener>();
    // The plain pointer is taken before the move hands ownership to UrlOpener; it may be used only
    // while that opener stays installed.
    urls = opener.get();
    engine::platform::UrlOpener::Set(std::move(opener));
  }
  // The device and the version are process-wide: put them back.
  void TearDown() override {
    engine::Application::SetPlatform(platform);
    engine::Application::SetVersion(version);
    ShellTest::TearDown();
  }
  // These two initialisers run when the fixture is constructed, before SetUp and the test body, so
  // they hold the values from before any override.
  engine::RuntimePlatform platform = engine::Application::platform();
  std::string version = engine::Application::version();
  // The three lookups run afresh at each call and dereference what they find, so the tests call
  // them only after EnterMenu.
  SettingsUI* Settings() { return hc()->settingsUI->GetComponent<SettingsUI>(); }
  AboutUI* About() { return hc()->aboutUI->GetComponent<AboutUI>(); }
  engine::AudioSource* MenuMusic() { return world->Find("Menu Sound")->GetComponent<engine::AudioSource>(); }
  engine::platform::RecordingUrlOpener* urls = nullptr;
};

TEST_F(SettingsSoundTest, SlidersReachTheMenuMusicThroughTheAppController) {
  // Set before the menu exists, so the settings screen finds this version whenever it reads it.
  engine::Application::SetVersion("1.4.2");
  EnterMenu();
  ASSERT_TRUE(Click("Settings"));
  ASSERT_TRUE(hc()->settingsUI->activeInHierarchy());
  EXPECT_FLOAT_EQ(Settings()->musicSlider->value(), 1);
  EXPECT_FLOAT_EQ(Settings()->sfxSlider->value(), 1);
  EXPECT_EQ(Settings()->versionText->text, "Version 1.4.2");
  // With the slider at 1 the music plays at its own maximum, which makes 0.6 the factor for the
  // products below.
  EXPECT_FLOAT_EQ(MenuMusic()->volume, 0.6f);

  Settings()->musicSlider->SetValue(0.5f);  // 0.5 x 0.6 = 0.3
  EXPECT_FLOAT_EQ(MenuMusic()->volume, 0.3f);
  // The default of 1 differs from the expected value, so a key that was never written fails the
  // check.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("MUSIC", 1), 0.5f);
  Settings()->musicSlider->SetValue(0.15f);  // 0.09: silent
  EXPECT_FLOAT_EQ(MenuMusic()->volume, 0);
  Settings()->sfxSlider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SOUND", 1), 0.25f);

  // Shown again, the sliders show what was stored.
  ASSERT_TRUE(Click("Settings Close"));
  EXPECT_FALSE(hc()->settingsUI->activeSelf());
  ASSERT_TRUE(Click("Settings"));
  EXPECT_FLOAT_EQ(Settings()->musicSlider->value(), 0.15f);
  EXPECT_FLOAT_EQ(Settings()->sfxSlider->value(), 0.25f);

  ASSERT_TRUE(Click("Privacy"));
  ASSERT_EQ(urls->opened.size(), 1u);
  EXPECT_EQ(urls->opened[0], "https://glyphdash.example/privacy");
}

TEST_F(SettingsSoundTest, TheStoredVolumesApplyWhenTheMenuStarts) {
  // Stored before the menu is built and with no slider touched: 0.5 x 0.6 = 0.3 must come from the
  // start-up path alone.
  engine::PlayerPrefs::SetFloat("MUSIC", 0.5f);
  EnterMenu();
  EXPECT_FLOAT_EQ(MenuMusic()->volume, 0.3f);
}

TEST_F(SettingsSoundTest, TheOneTimeSoundStopHappensOnceInTheAppsLife) {
  EnterMenu();
  auto* handler = world->Find("Menu Sound")->GetComponent<SoundHandler>();
  // The source gets a clip and is started here, because a stop can only be observed on a source
  // that is playing.
  MenuMusic()->clip = engine::AudioClip::Create("menu music", 60);
  MenuMusic()->Play();
  ASSERT_TRUE(MenuMusic()->isPlaying());
  handler->soundoff_one_time();
  EXPECT_FALSE(MenuMusic()->isPlaying());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("soundd", 0), 1);
  // With "soundd" now at 1, the second call must leave the restarted music alone.
  MenuMusic()->Play();
  handler->soundoff_one_time();
  EXPECT_TRUE(MenuMusic()->isPlaying());
}

TEST_F(SettingsSoundTest, AboutPagesLinksAndTheBackAction) {
  EnterMenu();
  ASSERT_TRUE(Click("About"));
  EXPECT_TRUE(About()->aboutKidUI->activeSelf());
  EXPECT_FALSE(About()->aboutParentUI->activeSelf());
  EXPECT_TRUE(About()->signUpButton->activeSelf());  // not registered
  ASSERT_TRUE(Click("For Parents"));
  EXPECT_TRUE(About()->playstoreImg->activeSelf());
  ASSERT_TRUE(Click("Learn More"));
  ASSERT_TRUE(Click("Get In Touch"));
  ASSERT_EQ(urls->opened.size(), 2u);
  EXPECT_EQ(urls->opened[0], "https://glyphdash.example/about");
  EXPECT_EQ(urls->opened[1], "mailto:hello@glyphdash.example");

  // Escape: the parents' page goes back to the children's, then the screen closes.
  engine::Input::PressKey(engine::KeyCode::Escape);
  // One frame with the key down and one with it up make the second Escape a fresh press instead of
  // the first one still held.
  Frames(1);
  engine::Input::ReleaseKey(engine::KeyCode::Escape);
  Frames(1);
  EXPECT_TRUE(About()->aboutKidUI->activeSelf());
  EXPECT_TRUE(hc()->aboutUI->activeSelf());
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(1);
  engine::Input::ReleaseKey(engine::KeyCode::Escape);
  Frames(1);
  EXPECT_FALSE(hc()->aboutUI->activeSelf());
}

TEST_F(SettingsSoundTest, OnIPhoneTheAboutScreenHidesTheStoreBadge) {
  // Overridden before the menu is built; TearDown restores the real platform for the tests that
  // follow.
  engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  EnterMenu();
  ASSERT_TRUE(Click("About"));
  EXPECT_FALSE(About()->playstoreImg->activeSelf());
}

}  // namespace
