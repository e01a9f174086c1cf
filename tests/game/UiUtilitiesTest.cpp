// The shell's small UI components: the pinned list row, the skeleton's
// screen scale, GIF playback and the force-update screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/ui/RawImage.h"
#include "tests/game/ShellTestSupport.h"
#include "tests/support/TestWorld.h"
#include "ui/economy/Config.h"
#include "ui/shell/ForceUpdateUI.h"
#include "ui/shell/GifUITexture.h"
#include "ui/shell/PinToBorder.h"
#include "ui/shell/SkeletonUIResponsive.h"

using Orvane::Common::UI::PinToBorder;

namespace {

// Builds small scenes in a test world, drives one component at a time and checks the transforms,
// textures and visibility that come out. The pinned row is stepped by calling Update directly,
// while the skeleton and the GIF run on the world's simulated frames and seconds. The force-update
// test goes through the whole shell instead, restarting it for each application version and
// entering the menu offline. The screen size and the application version are static engine state
// shared by the tests, so the code that changes them sets them again afterwards.
class UiUtilitiesTest : public testing_support::WorldTest {};

TEST_F(UiUtilitiesTest, PinToBorderShowsTheCopyAtTheBorderTheRowIsPast) {
  auto* top = world->CreateGameObject("Top")->transform();
  auto* bottom = world->CreateGameObject("Bottom")->transform();
  top->SetPosition({0, 100, 0});
  bottom->SetPosition({0, -100, 0});
  auto* list = world->CreateGameObject("List")->transform();
  auto* row = world->CreateGameObject("Row")->transform();
  row->SetParent(list);
  auto* copy = world->CreateGameObject("Copy")->transform();
  auto* pin = world->CreateGameObject("Pin")->AddComponent<PinToBorder>();
  pin->topPos = top;
  pin->bottomPos = bottom;
  pin->SetTarget(row, copy);

  struct Case {
    float y;
    engine::Transform* copyParent;  // nullptr: hidden where it is
    float copyScale, rowScale;
  };
  engine::Transform* none = nullptr;
  // The order of the cases matters, since one pin object lives through them all. 20 comes after
  // 150 to show that a pinned row is released again, and 100 comes after -180, so "left as it was"
  // means the bottom although the row now sits on the top border.
  for (const Case& c : {Case{0, none, 0, 1}, Case{150, top, 1, 0}, Case{20, none, 0, 1}, Case{-180, bottom, 1, 0},
                        // Exactly on a border: left as it was (pinned at the bottom).
                        Case{100, bottom, 1, 0}, Case{-100, bottom, 1, 0}}) {
    SCOPED_TRACE(c.y);
    // An off-centre start, so that a y of 0 after Update can only come from the copy being placed
    // on the border. On an exact border nothing is placed anew, which is why the position check
    // below skips 100 and -100.
    copy->SetLocalPosition({5, 5, 5});
    // The row was given no offset of its own within the list, so moving the list puts the row at
    // the same world y.
    list->SetPosition({0, c.y, 0});
    pin->Update();
    EXPECT_FLOAT_EQ(copy->localScale().x, c.copyScale);
    EXPECT_FLOAT_EQ(row->localScale().x, c.rowScale);
    if (c.copyParent) {
      EXPECT_EQ(copy->parent(), c.copyParent);
      if (c.y != 100 && c.y != -100) EXPECT_FLOAT_EQ(copy->localPosition().y, 0);
    }
  }
}

TEST_F(UiUtilitiesTest, SkeletonUIResponsiveScalesToTheScreen) {
  struct Case {
    int width, height;
    float scale;
  };
  // The 1080 x 2400 case tells width from height: 1080 / 1080 + 0.3 is 1.3, where the height would
  // give 2400 / 1920 + 0.3 = 1.55. The last two cases hit the limits: 200 / 1080 + 0.3 is about
  // 0.49 and is raised to 0.5, and the huge screen is held at 2.
  for (const Case& c : {Case{1440, 2560, 2560.0f / 1920 + 0.3f}, Case{720, 1280, 1280.0f / 1920 + 0.3f},
                        Case{1080, 2400, 1.3f}, Case{4000, 8000, 2}, Case{200, 300, 0.5f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::Screen::SetSize(c.width, c.height);
    // A new object for each size, added after the size is set, so no scale is carried over from
    // the case before.
    auto* go = world->CreateGameObject("Skeleton");
    go->AddComponent<SkeletonUIResponsive>();
    Frames(1);
    EXPECT_NEAR(go->transform()->localScale().x, c.scale, 1e-5);
    EXPECT_NEAR(go->transform()->localScale().y, c.scale, 1e-5);
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1);
  }
  // Without this the 200 x 300 of the last case would stay in force for the tests that run later
  // in the same process.
  engine::Screen::SetSize(1080, 1920);
}

// A 1 x 1 GIF of three images shown for 0.1, 0.2 and 0.3 seconds.
std::string ThreeFrameGif() {
  std::string gif = "GIF89a";
  // The explicit lengths are needed: built from the bare literal, the string would end at its
  // first zero byte.
  gif += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);
  gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
  for (int delay : {10, 20, 30}) {
    gif += std::string("\x21\xf9\x04\x00", 4);
    // Delays are written in hundredths of a second, so 10 becomes the 0.1 s that the player
    // reports in mFrameDelay.
    gif += static_cast<char>(delay);
    gif += std::string("\x00\x00\x00", 3);
    gif += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif += std::string("\x02\x02\x44\x01\x00", 5);
  }
  gif += "\x3b";
  return gif;
}

TEST_F(UiUtilitiesTest, AGifPlaysForwardsStopsOnItsLastFrameAndReverses) {
  auto* go = world->CreateGameObject("Badge");
  auto* image = go->AddComponent<engine::RawImage>();
  auto* gif = go->AddComponent<GifUITexture>();
  gif->uITexture = image;
  gif->isLoop = false;
  gif->gif = ThreeFrameGif();
  gif->LoadGif();
  EXPECT_EQ(image->texture, "Badge/gif/0");  // the first at once
  // Only the first image is there straight after LoadGif; the rest need some frames before
  // isLoaded turns true and the delays can be compared.
  Frames(3);
  ASSERT_TRUE(gif->isLoaded);
  ASSERT_EQ(gif->mFrameDelay, (std::vector<float>{0.1f, 0.2f, 0.3f}));
  // Shown again: from the first frame, the clock at 0.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(gif->mCurFrame, 0);

  // The waits add up to 0.07, 0.13 and 0.35 s, while the images change at 0.1 and 0.3 s. Each
  // check stays clear of a change, so the length of a single frame cannot tip it.
  Seconds(0.07);
  EXPECT_EQ(image->texture, "Badge/gif/0");
  Seconds(0.06);
  EXPECT_EQ(image->texture, "Badge/gif/1");
  Seconds(0.22);
  EXPECT_EQ(image->texture, "Badge/gif/2");
  Seconds(2);
  EXPECT_EQ(image->texture, "Badge/gif/2");
  EXPECT_FALSE(gif->playing);

  // Backwards at double speed: 0.15 s on the last, 0.1 s on the middle one.
  gif->GoReverse();
  EXPECT_EQ(image->texture, "Badge/gif/2");
  // Counted from GoReverse the checks fall at 0.12, 0.17 and 0.29 s, around changes at 0.15 and
  // 0.25 s. The further second shows that playback stops on the first image and does not wrap
  // round to the last.
  Seconds(0.12);
  EXPECT_EQ(image->texture, "Badge/gif/2");
  Seconds(0.05);
  EXPECT_EQ(image->texture, "Badge/gif/1");
  Seconds(0.12);
  EXPECT_EQ(image->texture, "Badge/gif/0");
  Seconds(1);
  EXPECT_EQ(image->texture, "Badge/gif/0");
  EXPECT_FALSE(gif->playing);

  gif->Clear();
  EXPECT_TRUE(gif->mFrames.empty());
  EXPECT_TRUE(gif->frameImages.empty());
}

class ForceUpdateTest : public shell_test::ShellTest {
 protected:
  void TearDown() override {
    engine::Application::SetVersion(version);
    ShellTest::TearDown();
  }
  // Read while the fixture is constructed, before a test body can set another version. TearDown
  // puts it back even when an ASSERT has left the test early.
  std::string version = engine::Application::version();
};

TEST_F(ForceUpdateTest, AnAppOlderThanTheOfflineConfigurationMustUpdate) {
  // The packed offline configuration asks for 0.1 at least.
  struct Case {
    const char* appVersion;
    bool shown;
  };
  // Versions are ordered part by part, and a missing part counts as zero: 0.0.9 is below 0.1,
  // while 0.1.0 equals it and passes.
  for (const Case& c :
       {Case{"0.0.9", true}, Case{"0.0", true}, Case{"0.1", false}, Case{"0.1.0", false}, Case{"1.0", false}}) {
    SCOPED_TRACE(c.appVersion);
    Restart();
    Offline();
    auto opener = std::make_unique<engine::platform::RecordingUrlOpener>();
    // Ownership moves to UrlOpener on the next line, so this plain pointer is kept to read the
    // recorded addresses later.
    auto* urls = opener.get();
    engine::platform::UrlOpener::Set(std::move(opener));
    // Has to come before EnterMenu, since the screen's visibility is checked as soon as the menu
    // has been entered.
    engine::Application::SetVersion(c.appVersion);
    EnterMenu();
    // The true makes the search take in inactive objects; the screen must be found even in the
    // cases where it stays hidden.
    auto* screen = world->FindObjectOfType<Orvane::Common::UI::ForceUpdateUI>(true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gameObject()->activeInHierarchy(), c.shown);
    // The load went on regardless.
    EXPECT_TRUE(Orvane::Common::UI::Config::commonConfig.game_id.has_value());
    if (c.shown) {
      ASSERT_TRUE(Click("Update"));
      ASSERT_EQ(urls->opened.size(), 1u);
      EXPECT_EQ(urls->opened[0], "https://play.google.com/store/apps/details?id=example.glyphdash");
    }
  }
}

}  // namespace
