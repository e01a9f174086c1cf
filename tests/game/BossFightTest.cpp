// The boss fight's rules: hearts, words, damage, the attack timer, the end
// of a fight and what is kept for the next one.
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/audio/AudioOutput.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boss/BossLevelComplete.h"
#include "tests/game/BossTestSupport.h"

namespace {

using boss_test::BossTest;

TEST_F(BossTest, HeartsAndTheirContainerGrowWithTheLevel) {
  struct Case {
    int level;
    size_t hearts;
    float width;
  };
  for (const Case& c : {Case{0, 4, 300}, Case{9, 4, 300}, Case{10, 5, 375}, Case{25, 6, 450}}) {
    SCOPED_TRACE(c.level);
    Fresh();
    UseBossWords("sun,fog");
    pm->userLevel = c.level;
    EnterBoss(true);
    ASSERT_EQ(m->hearts.size(), c.hearts);
    EXPECT_EQ(m->heartsLeft, static_cast<float>(c.hearts));
    EXPECT_EQ(m->heartContainer->sizeDelta().x, c.width);
    EXPECT_EQ(HeartNames(), std::vector<std::string>(c.hearts, "full"));
    for (const auto& h : m->hearts) {
      ASSERT_TRUE(h.heartGo);
      EXPECT_EQ(h.heartGo->transform()->parent(), m->heartContainer->transform());
    }
  }
}

TEST_F(BossTest, EachStrikeTakesHalfAHeartFromTheLastAndTheEighthBeatsThePlayer) {
  UseBossWords("sun,fog");
  EnterBoss(true);
  m->Injure(0.5f);
  EXPECT_EQ(HeartNames(), (std::vector<std::string>{"full", "full", "full", "half"}));
  m->Injure(0.5f);
  EXPECT_EQ(HeartNames(), (std::vector<std::string>{"full", "full", "full", "empty"}));
  for (int i = 0; i < 5; ++i) m->Injure(0.5f);
  EXPECT_EQ(HeartNames(), (std::vector<std::string>{"half", "empty", "empty", "empty"}));
  EXPECT_FALSE(m->isUserDead);
  m->Injure(0.5f);
  EXPECT_EQ(HeartNames(), (std::vector<std::string>(4, "empty")));
  EXPECT_TRUE(m->isUserDead);
}

// At CPM 64 a meteor word may have 64 / 60 × 4 × 0.8 ≈ 3.41 letters; at 120, 6.4.
TEST_F(BossTest, TheMeteorWordFitsThePlayersPaceOrIsRunAfterSixRejections) {
  struct Case {
    float cpm;
    const char* words;
    std::string expected;
    int attemptsAfter;
  };
  for (const Case& c : {Case{64, "sun", "sun", 0}, Case{64, "rain", "run", 0}, Case{120, "storm", "storm", 0},
                        Case{120, "thunder", "run", 0}}) {
    SCOPED_TRACE(std::string(c.words) + " at " + std::to_string(c.cpm));
    Fresh();
    UseBossWords(c.words);
    pm->playerData.cpm = c.cpm;
    EnterBoss(true);
    m->GetNewWord(true);
    EXPECT_EQ(m->currentSentence, c.expected);
    EXPECT_EQ(m->attemptsToFindWord, c.attemptsAfter);
  }
}

TEST_F(BossTest, MeteorRejectionsAddUpAcrossMeteorsUntilRunIsUsed) {
  UseBossWords("rain");
  EnterBoss(true);
  m->attemptsToFindWord = 3;
  m->GetNewWord(true);  // three more rejections: 6, then "run"
  EXPECT_EQ(m->currentSentence, "run");
  EXPECT_EQ(m->attemptsToFindWord, 0);
}

TEST_F(BossTest, DamageComesFromTheLengthOfTheNextWord) {
  UseBossWords("storm");
  EnterBoss(true);
  ASSERT_EQ(m->currentSentence, "weather") << "the first word is the topic's name";
  m->attackMultiplier = 3;
  TypeWord();
  EXPECT_EQ(m->currentSentence, "storm");
  EXPECT_EQ(m->bossHealth, 680 - 3 * 3 * 5) << "five letters of storm, not seven of weather";
  EXPECT_EQ(m->lifeBar->sizeDelta().x, m->bossHealth);
  EXPECT_FALSE(m->isEnemyDead);
}

TEST_F(BossTest, AStrikeOfAHundredAndFiftyBeatsABossAtAHundred) {
  UseBossWords("storm");
  pm->bossData = {100, 2};
  pm->SaveBossData();
  EnterBoss(true);
  EXPECT_EQ(pm->bossData.numberOfTries, 3);
  m->attackMultiplier = 10;
  TypeWord();
  EXPECT_EQ(m->bossHealth, -50);
  EXPECT_TRUE(m->isEnemyDead);
  EXPECT_EQ(pm->bossData.health, 680);
  EXPECT_EQ(pm->bossData.numberOfTries, 0);
  // Saved: a restart finds the boss whole again.
  pm->SetBossData();
  EXPECT_EQ(pm->bossData.health, 680);
  EXPECT_EQ(pm->bossData.numberOfTries, 0);
  // A word completed after the boss is beaten does nothing.
  float health = m->bossHealth;
  TypeWord();
  EXPECT_EQ(m->bossHealth, health);
  // The win's moment: the words of the fight, the menu open at once.
  m->bossLevelComplete->ShowWin(0);
  EXPECT_EQ(m->bossLevelComplete->cheerText->text, "Great typing! You typed 1 word.");
  EXPECT_TRUE(m->bossLevelComplete->bossMenuBtn->interactable);
}

TEST_F(BossTest, WrongKeysBringTheNextAttackCloser) {
  UseBossWords("sun,fog");
  EnterBoss(true);
  float wait = m->attackWaitDuration;
  for (int i = 0; i < 10; ++i) Key("z");
  EXPECT_NEAR(m->attackWaitDuration, wait - 1.0f, 1e-4);
  EXPECT_EQ(m->letterIndex, 0);
  // Case is ignored: a capital letter is right.
  Key("W");
  EXPECT_EQ(m->letterIndex, 1);
}

TEST_F(BossTest, ThreeLettersBeforeTheEndTheWaitIsOverUnlessAMeteorIsComing) {
  UseBossWords("thunder,rainbow");
  EnterBoss(true);
  ASSERT_EQ(m->currentSentence, "weather");
  m->attackWaitDuration = 5;
  for (const char* ch : {"w", "e", "a"}) Key(ch);
  EXPECT_EQ(m->attackWaitDuration, 5);
  Key("t");  // "her" left
  EXPECT_EQ(m->attackWaitDuration, 0);

  m->attackInProgress = true;
  m->GetNewWord(false);
  m->attackWaitDuration = 5;
  ASSERT_EQ(m->currentSentence.size(), 7u);
  for (int i = 0; i < 4; ++i) Key(m->currentSentence.substr(i, 1));
  EXPECT_EQ(m->letterIndex, 4);
  EXPECT_EQ(m->attackWaitDuration, 5);
}

TEST_F(BossTest, ThreeLettersBeforeTheEndAnIdleBossThrowsAtOnce) {
  UseBossWords("sun,fog");
  EnterBoss();
  ASSERT_EQ(m->lastClipName, "arma_idle");
  m->attackWaitDuration = 100;
  Frames(5);
  ASSERT_EQ(m->lastClipName, "arma_idle");
  for (const char* ch : {"w", "e", "a", "t"}) Key(ch);
  EXPECT_TRUE(FramesUntil([&] { return m->lastClipName == "arma_Attack1" || m->lastClipName == "arma_Attack3"; }, 0.1));
}

TEST_F(BossTest, LosingKeepsTheBossHealthAndTheLoseScreenCountsTheFight) {
  UseBossWords("sun,fog");
  pm->bossData = {420, 1};
  pm->SaveBossData();
  EnterBoss(true);
  EXPECT_EQ(m->bossHealth, 420);
  for (int i = 0; i < 8; ++i) m->Injure(0.5f);
  ASSERT_TRUE(m->isUserDead);
  EXPECT_TRUE(m->tapToContinue->activeSelf());
  pm->SetBossData();  // as read back from the file
  EXPECT_EQ(pm->bossData.health, 420);
  EXPECT_EQ(pm->bossData.numberOfTries, 2);

  Tap();  // too early: the tap prompt waits two seconds
  EXPECT_FALSE(m->bossLevelComplete->shown());
  Seconds(2);
  Tap();
  ASSERT_TRUE(m->bossLevelComplete->shown());
  EXPECT_FALSE(m->bossLevelComplete->win());
  EXPECT_EQ(m->bossLevelComplete->healthText->text, "You took off 260 health");
  EXPECT_EQ(m->bossLevelComplete->numberOfFightsText->text, "This is your 2nd fight");
  EXPECT_EQ(m->bossLevelComplete->health->sizeDelta().x, 420);
  EXPECT_FALSE(m->tapToContinue->activeSelf());
  // What was done, how to go on, and why the menu waits.
  EXPECT_EQ(m->bossLevelComplete->wordsText->text, "You typed 0 words");
  auto label = [](engine::Button* b) { return b->gameObject()->GetComponentInChildren<engine::Text>(true)->text; };
  EXPECT_EQ(label(m->bossLevelComplete->retryBtn), "Try again");
  EXPECT_FALSE(m->bossLevelComplete->bossMenuBtn->interactable);
  EXPECT_EQ(label(m->bossLevelComplete->bossMenuBtn), "Menu in 2");
  Seconds(1.05);
  EXPECT_FALSE(m->bossLevelComplete->bossMenuBtn->interactable);
  EXPECT_EQ(label(m->bossLevelComplete->bossMenuBtn), "Menu in 1");
  Seconds(1.05);
  EXPECT_TRUE(m->bossLevelComplete->bossMenuBtn->interactable);
  EXPECT_EQ(label(m->bossLevelComplete->bossMenuBtn), "Menu");

  // The next fight starts where this one ended.
  m->bossLevelComplete->Retry();
  Frames(2);
  m = world->FindObjectOfType<BossFightManager>(true);
  EXPECT_EQ(m->bossHealth, 420);
  EXPECT_EQ(pm->bossData.numberOfTries, 3);
}

TEST_F(BossTest, FightNumbersReadAsOrdinals) {
  struct Case {
    int n;
    const char* text;
  };
  for (const Case& c : {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"}, Case{11, "11th"}}) {
    EXPECT_EQ(BossLevelComplete::Ordinal(c.n), c.text);
  }
}

// Mended: a strike still in flight when the boss fell used to beat the
// player and save the beaten boss's health (0 or less), which loaded back as
// a boss that could never be hurt again.
TEST_F(BossTest, AStrikeAfterTheBossFellChangesNothing) {
  UseBossWords("storm");
  pm->bossData = {50, 4};
  pm->SaveBossData();
  EnterBoss(true);
  m->attackMultiplier = 10;
  TypeWord();
  ASSERT_TRUE(m->isEnemyDead);
  for (int i = 0; i < 8; ++i) m->Injure(0.5f);
  m->UserDead();
  EXPECT_FALSE(m->isUserDead);
  EXPECT_EQ(m->heartsLeft, 4);
  pm->SetBossData();
  EXPECT_EQ(pm->bossData.health, 680);
  EXPECT_EQ(pm->bossData.numberOfTries, 0);
}

TEST_F(BossTest, ASavedHealthOfZeroOrLessLoadsAsAWholeBoss) {
  for (float saved : {0.0f, -22.0f}) {
    SCOPED_TRACE(saved);
    pm->bossData = {saved, 3};
    pm->SaveBossData();
    pm->SetBossData();
    EXPECT_EQ(pm->bossData.health, 680);
    EXPECT_EQ(pm->bossData.numberOfTries, 3);
  }
}

TEST_F(BossTest, ATopicWithoutBossWordsIsFoughtWithItsName) {
  UseBossWords("");
  EnterBoss(true);
  EXPECT_TRUE(m->wordList.empty());
  EXPECT_EQ(m->currentSentence, "weather");
  TypeWord();
  EXPECT_EQ(m->currentSentence, "weather");
  EXPECT_LT(m->bossHealth, 680);
  m->GetNewWord(true);  // a meteor: the name is too long, so "run"
  EXPECT_EQ(m->currentSentence, "run");
}

TEST_F(BossTest, WithoutTheAppsStartUpTheSceneGoesToTheMenu) {
  world->Destroy(api->gameObject());
  Frames(1);
  world->LoadSceneNow("Boss");
  Frames(3);
  EXPECT_EQ(world->activeScene(), "Menu");
}

// Mended: the attack was drawn from [0, 1) and so was always the skull; the
// meteor, its word box and its camera never came in play.
TEST_F(BossTest, FightsThrowBothSkullsAndMeteors) {
  for (std::uint64_t seed : {1u, 7u, 42u, 20261223u}) {
    SCOPED_TRACE(seed);
    Fresh();
    engine::Random::InitState(seed);
    UseBossWords("sun,fog,sky,rain");
    pm->userLevel = 100;  // hearts enough to live through many strikes
    EnterBoss();
    std::set<std::string> attacks;
    FramesUntil(
        [&] {
          if (m->lastClipName == "arma_Attack1" || m->lastClipName == "arma_Attack3") attacks.insert(m->lastClipName);
          return attacks.size() == 2;
        },
        120);
    EXPECT_EQ(attacks, (std::set<std::string>{"arma_Attack1", "arma_Attack3"}));
    EXPECT_FALSE(m->isUserDead);
  }
}

// Mended: the last word left and the last hurt sound were never drawn while
// another one remained.
TEST_F(BossTest, EveryWordAndEveryHurtSoundCanComeUp) {
  UseBossWords("sun,fog,sky");
  EnterBoss(true);
  m->attackMultiplier = 0;  // the boss outlives every word typed here
  std::set<std::string> firstWords;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    engine::Random::InitState(seed);
    m->wordListDeducted = m->wordList;
    m->GetNewWord(false);
    firstWords.insert(m->currentSentence);
    TypeWord();  // the strike plays one hurt sound
  }
  EXPECT_EQ(firstWords, (std::set<std::string>{"sun", "fog", "sky"}));
  std::set<std::string> hurtSounds;
  for (const std::string& clip : engine::AudioOutput::PlayedClips()) {
    if (clip.rfind("boss_hurt", 0) == 0) hurtSounds.insert(clip);
  }
  EXPECT_EQ(hurtSounds, (std::set<std::string>{"boss_hurt_1", "boss_hurt_2"}));
}

}  // namespace
