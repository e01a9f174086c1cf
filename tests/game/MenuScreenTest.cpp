// What the child sees and hears on the menu: controls that do not cover one
// another, the menu's music, and a fight loaded straight from the menu that
// is not drawn under the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/boss/BossLevelComplete.h"
#include "game/race/PlayerManager.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/MainMenuUI.h"

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap. With a at x
// 0 and width 10 and b at x 10, the test 10 < 10 fails and the result is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Each test starts with the menu already entered, so the object searches below run on a menu that
// is on screen.
class MenuScreenTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    EnterMenu();
  }
  // Returns the first object with this name that is active together with its parents. A hidden
  // namesake is passed over, and null means that nothing of that name is showing.
  engine::GameObject* Named(const std::string& name) const {
    for (const auto& go : world->objects()) {
      if (go->name == name && go->activeInHierarchy()) return go.get();
    }
    return nullptr;
  }
};

TEST_F(MenuScreenTest, TheMenusControlsAndTheBossPortraitDoNotCoverOneAnother) {
  struct Shown {
    std::string name;
    engine::Rect rect;
  };
  std::vector<Shown> shown;
  for (const auto& go : world->objects()) {
    // Hidden buttons are left out because panels that are closed may share the same place on the
    // canvas.
    if (!go->activeInHierarchy() || !go->GetComponent<engine::Button>()) continue;
    shown.push_back({go->name, engine::RectTransform::Ensure(go.get())->CanvasRect()});
  }
  auto* boss = hc()->mainMenuUI->bossImage;
  ASSERT_NE(boss, nullptr);
  // The portrait is no button, so the loop above does not collect it and it is added by hand.
  shown.push_back({"Boss Image", boss->rectTransform()->CanvasRect()});
  // The buttons the menu is known to show, so an empty list cannot pass.
  for (const char* name : {"Play", "Warm-up", "Games", "Competition", "Settings", "Levels", "Customise", "About",
                           "Leaderboard"}) {
    EXPECT_NE(Named(name), nullptr) << name << " is not shown";
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a control with itself.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(Overlap(shown[i].rect, shown[j].rect)) << shown[i].name << " covers " << shown[j].name;
    }
  }
}

TEST_F(MenuScreenTest, TheMenuMusicLoopsAtThePlayersMusicVolume) {
  engine::GameObject* sound = Named("Menu Sound");
  ASSERT_NE(sound, nullptr);
  auto* music = sound->GetComponent<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip->name, "music_menu");
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  // The volume before any change serves as the full level. The setting scales it: 0.5 must give
  // half of this value, and 0 must silence the music.
  const float full = music->volume;
  EXPECT_GT(full, 0);
  hc()->OnUpdateMusicVolume.Invoke(0.5f);
  EXPECT_FLOAT_EQ(music->volume, full * 0.5f);
  hc()->OnUpdateMusicVolume.Invoke(0.0f);
  EXPECT_EQ(music->volume, 0);
}

TEST_F(MenuScreenTest, AFightLoadedStraightFromTheMenuTakesTheScreenAndGivesItBack) {
  ASSERT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
  world->LoadScene("Boss");
  // The scene change is not finished when LoadScene returns, so frames are run until the new scene
  // is the active one, up to a limit.
  ASSERT_TRUE(FramesUntil([&] { return world->activeScene() == "Boss"; }, 2));
  EXPECT_FALSE(hc()->mainMenuUI->gameObject()->activeInHierarchy()) << "the menu is drawn over the fight";
  EXPECT_TRUE(hc()->gameplayUI->gameObject()->activeInHierarchy());
  // Leaves the fight through its own completion object, so the way back to the menu is the one the
  // game uses.
  world->FindObjectOfType<BossLevelComplete>(true)->GoToScene();
  ASSERT_TRUE(FramesUntil([&] { return world->activeScene() == "Menu"; }, 5));
  // Gives the shell two more frames after the scene change to swap its panels back.
  Frames(2);
  EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
  EXPECT_FALSE(hc()->gameplayUI->gameObject()->activeInHierarchy());
}

}  // namespace
