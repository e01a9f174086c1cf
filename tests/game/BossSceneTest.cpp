// The way into the boss fight and out again: the spinner's boss section, the
// result screen's menu button and its retry.
#include "engine/ui/Button.h"
#include "game/boss/BossFightManager.h"
#include "game/boss/BossLevelComplete.h"
#include "game/content/TopicSpinner.h"
#include "game/race/PlayerManager.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/shell/MainMenuUI.h"

namespace {

class BossSceneTest : public shell_test::ShellTest {
 protected:
  bool PlayReady() {
    auto* menu = hc() ? hc()->mainMenuUI : nullptr;
    auto* play = menu && menu->playButton ? menu->playButton->GetComponent<engine::Button>() : nullptr;
    return world->activeScene() == "Menu" && play && play->interactable && menu->gameObject()->activeInHierarchy();
  }
  TopicSpinner* spinner() { return world->FindObjectOfType<TopicSpinner>(true); }
  BossFightManager* fight() { return world->FindObjectOfType<BossFightManager>(true); }
};

TEST_F(BossSceneTest, TheSpinnersBossLeadsToTheFightAndItsMenuButtonBackToTheMenu) {
  EnterMenu();
  ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 2));
  PlayerManager::Instance->hasCompletedTutorial = true;
  ASSERT_TRUE(Click("Play"));
  ASSERT_TRUE(FramesUntil([&] { return spinner()->imageButBigger->activeSelf(); }, 20));
  spinner()->isBoss = true;  // wherever the wheel stopped
  ASSERT_TRUE(Click("Spin Result"));
  ASSERT_TRUE(FramesUntil([&] { return world->activeScene() == "Boss"; }, 2));
  Frames(1);
  ASSERT_NE(fight(), nullptr);
  EXPECT_EQ(PlayerManager::Instance->bossData.numberOfTries, 1);
  EXPECT_FALSE(fight()->currentSentence.empty());

  // Retry is a new fight on the same saved boss.
  fight()->bossLevelComplete->Retry();
  Frames(2);
  EXPECT_EQ(world->activeScene(), "Boss");
  EXPECT_EQ(PlayerManager::Instance->bossData.numberOfTries, 2);

  fight()->bossLevelComplete->GoToScene();
  ASSERT_TRUE(FramesUntil([&] { return PlayReady(); }, 5));
  EXPECT_TRUE(hc()->mainMenuUI->gameObject()->activeInHierarchy());
}

}  // namespace
