// The boss's throws and the meteor played out by the scene's own animation
// data: when a skull lands, and a meteor stopped in time or not.
#include <algorithm>
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "game/boss/AnimationEvents.h"
#include "tests/game/BossTestSupport.h"

namespace {

using boss_test::BossTest;

class BossEffectsTest : public BossTest {
 protected:
  // The boss calls a meteor now; returns once its word box is open.
  void CallMeteor() {
    UseBossWords("sun,fog,ice,dew");
    EnterBoss();
    m->attackInProgress = true;
    m->bossAnimator->SetBool("Attack3", true);
    ASSERT_TRUE(FramesUntil([&] { return m->lastClipName == "arma_Attack3"; }, 0.2));
    ASSERT_TRUE(FramesUntil([&] { return m->useAttackTextfield; }, 3)) << "the meteor's word box did not open";
    meteor = m->currentAnimationEvents.get();
    ASSERT_NE(meteor, nullptr);
  }
  AnimationEvents* meteor = nullptr;
};

TEST_F(BossEffectsTest, AMeteorsWordBoxOpensBeforeItsThreeSecondZoom) {
  CallMeteor();
  EXPECT_TRUE(m->wordBoxCamContainer->activeSelf());
  EXPECT_LE(engine::text::Length(m->currentSentence), 3u) << m->currentSentence;
  EXPECT_FALSE(meteor->lerpCam) << "the zoom has not started yet";
  EXPECT_TRUE(FramesUntil([&] { return meteor->lerpCam; }, 2));
}

TEST_F(BossEffectsTest, AMeteorStoppedInTimeIsDestroyedAndHurtsTheBossNotThePlayer) {
  CallMeteor();
  engine::Ref<engine::GameObject> meteorGo = meteor->gameObject();
  ASSERT_TRUE(FramesUntil([&] { return meteor->lerpCam; }, 2));
  Seconds(1);  // a third of the zoom gone
  TypeWord();
  EXPECT_FALSE(m->useAttackTextfield);
  EXPECT_FALSE(m->wordBoxCamContainer->activeSelf());
  EXPECT_EQ(m->cameraMonster->fieldOfView, 90);
  EXPECT_LT(m->bossHealth, 680);
  Frames(1);
  EXPECT_FALSE(meteorGo) << "destroyed at once";
  Seconds(3);  // past the moment it would have struck
  EXPECT_EQ(m->heartsLeft, 4);
}

TEST_F(BossEffectsTest, AMeteorNotStoppedZoomsInSnapsBackAndTakesHalfAHeart) {
  CallMeteor();
  ASSERT_TRUE(FramesUntil([&] { return meteor->lerpCam; }, 2));
  float narrowest = 90;
  engine::Ref<AnimationEvents> falling = meteor;
  for (int f = 0; f < 4 * 60 && m->heartsLeft == 4; ++f) {
    Frames(1);
    narrowest = std::min(narrowest, m->cameraMonster->fieldOfView);
  }
  EXPECT_EQ(m->heartsLeft, 3.5f);
  EXPECT_LE(narrowest, 31);
  EXPECT_EQ(m->cameraMonster->fieldOfView, 90);
  EXPECT_FALSE(m->useAttackTextfield);
  EXPECT_FALSE(m->wordBoxCamContainer->activeSelf());
  EXPECT_EQ(m->letterIndex, 0);
  EXPECT_TRUE(m->hurt->activeSelf());
  Seconds(0.4);
  EXPECT_FALSE(m->hurt->activeSelf()) << "the red overlay goes after 0.3 s";
  EXPECT_TRUE(falling) << "the meteor lingers two seconds";
  Seconds(2);
  EXPECT_FALSE(falling);
}

TEST_F(BossEffectsTest, ASkullLandsOneAndAHalfSecondsAfterItsRelease) {
  UseBossWords("sun,fog,ice,dew");
  EnterBoss();
  m->bossAnimator->SetBool("Attack", true);
  ASSERT_TRUE(FramesUntil([&] { return m->currentAnimationEvents.get() != nullptr; }, 3)) << "no skull was thrown";
  std::string word = m->currentSentence;
  Seconds(1.4);
  EXPECT_EQ(m->heartsLeft, 4);
  Seconds(0.2);
  EXPECT_EQ(m->heartsLeft, 3.5f);
  EXPECT_EQ(m->letterIndex, 0) << "the word being typed is lost";
}

// A child at 60 letters a minute who has three letters left when the boss
// winds up still finishes the word before the skull lands.
TEST_F(BossEffectsTest, AtSixtyLettersAMinuteTheWordIsFinishedBeforeTheSkullLands) {
  // Skull or meteor is an even draw: fights on one seed after another until
  // this attack is the skull.
  bool skull = false;
  for (std::uint64_t seed = 1; seed <= 20 && !skull; ++seed) {
    Fresh();
    engine::Random::InitState(seed);
    UseBossWords("sun,fog,ice,dew");
    EnterBoss();
    for (const char* ch : {"w", "e", "a", "t"}) Key(ch);
    ASSERT_TRUE(FramesUntil([&] { return m->lastClipName != "arma_idle"; }, 0.1));
    skull = m->lastClipName == "arma_Attack1";
  }
  ASSERT_TRUE(skull);
  for (const char* ch : {"h", "e", "r"}) {
    Seconds(1);
    Key(ch);
  }
  EXPECT_LT(m->bossHealth, 680) << "the word was finished";
}

}  // namespace
