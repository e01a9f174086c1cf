// The typed-sentence tracker: reading the system keyboard, judging keys,
// wrong keys, the speed measured at the end of the sentence.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/RaceTestSupport.h"

namespace {

using race_test::RaceTest;
using Design = engine::platform::RecordingGameAnalytics::Design;

class TypingTest : public RaceTest {};

TEST_F(TypingTest, CaseIsIgnoredOnBothSidesAndTheFloorShowsTheTypedPartInGreen) {
  StartedRace("The Cat");
  EXPECT_EQ(gm->floorText->text, "<mspace=mspace=5>the cat</mspace>");
  TypeText("the");
  EXPECT_EQ(gm->letterIndex, 3);
  EXPECT_EQ(gm->floorText->text, "<mspace=mspace=5><color=green>the</color> cat </mspace>");
  TypeText(" CAT");
  EXPECT_EQ(gm->letterIndex, 7);
  EXPECT_EQ(gm->inputResults, std::vector<bool>(7, true));
  EXPECT_TRUE(gm->promptWin);
}

TEST_F(TypingTest, AGrowthBySeveralCharactersIsOneKeyItsLastCharacter) {
  StartedRace("abd");
  TypeText("ab");
  Key("cd");  // a suggestion or a paste: "ab" becomes "abcd" at once
  EXPECT_EQ(gm->letterIndex, 3);
  EXPECT_EQ(gm->inputResults, std::vector<bool>(3, true));
  EXPECT_EQ(CountObjects("Wrong Block"), 0);
}

TEST_F(TypingTest, AfterADeleteTheSameLastCharacterIsNoKeyButTheNextDifferentOneIs) {
  StartedRace("abcd");
  TypeText("abc");
  Delete();  // "ab": no key
  EXPECT_EQ(gm->letterIndex, 3);
  Key("b");  // "abb": its last character is the one left by the delete
  EXPECT_EQ(gm->letterIndex, 3);
  EXPECT_EQ(CountObjects("Wrong Block"), 0);
  Key("d");
  EXPECT_EQ(gm->letterIndex, 4);
  EXPECT_EQ(gm->lastWrongIndex, -1);
}

TEST_F(TypingTest, ApostrophesTypedStraightOrCurly) {
  struct Case {
    const char* sentence;
    const char* key;
    bool accepted;
  };
  const Case cases[] = {
      {"it's", "'", true},           {"it's", "\u2018", true},  {"it's", "\u2019", true},
      {"it\u2019s", "\u2019", true}, {"it\u2019s", "'", false}, {"it\u2019s", "\u2018", false},
      {"it's", "`", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sentence) + " typed with " + c.key);
    Fresh();
    StartedRace(c.sentence);
    TypeText("it");
    Key(c.key);
    EXPECT_EQ(gm->letterIndex, c.accepted ? 3 : 2);
    EXPECT_EQ(CountObjects("Wrong Block"), c.accepted ? 0 : 1);
  }
}

TEST_F(TypingTest, AWrongKeyMarksOnlyTheLetterItWasPressedAt) {
  StartedRace("abcdefgh");
  TypeText("abcde");
  Key("q");  // wrong at letter 5
  EXPECT_EQ(gm->letterIndex, 5);
  EXPECT_EQ(gm->lastWrongIndex, 5);
  EXPECT_EQ(CountObjects("Wrong Block"), 1);
  Key("q");  // a second wrong key: another warning block, no entry
  EXPECT_EQ(CountObjects("Wrong Block"), 2);
  EXPECT_EQ(gm->inputResults.size(), 5u);
  TypeText("fgh");
  EXPECT_EQ(gm->inputResults, (std::vector<bool>{true, true, true, true, true, false, true, true}));
  // The warning blocks lie on the letter's own block.
  for (const auto& go : world->objects()) {
    if (go->name == "Wrong Block") {
      EXPECT_FLOAT_EQ(go->transform()->position().z, gm->amountToMove * 6);
    }
  }
}

TEST_F(TypingTest, KeysBeforeTheStartAndAfterTheLastLetterChangeNothing) {
  UseSentence("ab");
  EnterRace();
  Key("a");  // during the countdown
  EXPECT_FALSE(gm->started);
  UntilStarted();
  HoldRacers();
  EXPECT_EQ(gm->letterIndex, 0);
  TypeText("ab");
  ASSERT_TRUE(gm->promptWin);
  auto results = gm->inputResults;
  Key("z");
  Key("b");
  EXPECT_EQ(gm->letterIndex, 2);
  EXPECT_EQ(gm->inputResults, results);
  EXPECT_EQ(CountObjects("Wrong Block"), 0);
}

TEST_F(TypingTest, WordsPerMinuteCountEveryPieceBetweenSpaces) {
  EXPECT_EQ(GameManager::WordCount("the cat"), 2);
  EXPECT_EQ(GameManager::WordCount("the  cat"), 3);
  EXPECT_EQ(GameManager::WordCount(" cat"), 2);
  EXPECT_EQ(GameManager::WordCount("cat"), 1);

  StartedRace("the  cat");
  for (const auto& ch : engine::text::CodePoints("the  cat")) {
    Key(ch);
    Frames(5);
  }
  ASSERT_TRUE(gm->promptWin);
  double t = gm->timerValue;
  ASSERT_GT(t, 0);
  EXPECT_NEAR(gm->levelWPM, 3 / t * 60, 1e-3);
  EXPECT_NEAR(pm->playerData.listOfCPM.back(), 8 / t * 60, 1e-3);
  float r = GameManager::RoundTwoDecimals(3 / t * 60);
  EXPECT_EQ(tm()->tournamentWpm, std::vector<float>{r});
  EXPECT_EQ(gm->wpmCertificateText->text, std::to_string(std::lround(r))) << "a child reads whole numbers";
  auto designs = analytics->Of<Design>();
  ASSERT_FALSE(designs.empty());
  EXPECT_EQ(designs.back().eventId, "WPM:" + std::to_string(static_cast<long long>(std::trunc(3 / t * 60))));
}

TEST_F(TypingTest, RoundingToTwoDecimalsTakesHalvesToEven) {
  EXPECT_FLOAT_EQ(GameManager::RoundTwoDecimals(23.454), 23.45f);
  EXPECT_FLOAT_EQ(GameManager::RoundTwoDecimals(23.456), 23.46f);
  EXPECT_FLOAT_EQ(GameManager::RoundTwoDecimals(0.125), 0.12f);
  EXPECT_FLOAT_EQ(GameManager::RoundTwoDecimals(0.375), 0.38f);
}

TEST_F(TypingTest, TheSpeedListsKeepTheTenMostRecentRaces) {
  for (int i = 1; i <= 10; ++i) {
    pm->playerData.arrayOfWpm.push_back(static_cast<float>(i));
    pm->playerData.listOfCPM.push_back(static_cast<float>(10 * i));
  }
  StartedRace("go");
  TypeText("go");
  ASSERT_TRUE(gm->promptWin);
  const auto& w = pm->playerData.arrayOfWpm;
  const auto& c = pm->playerData.listOfCPM;
  ASSERT_EQ(w.size(), 10u);
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(w.front(), 2);
  EXPECT_EQ(c.front(), 20);
  EXPECT_FLOAT_EQ(w.back(), gm->levelWPM);
  double sum = 0;
  for (float v : w) sum += v;
  EXPECT_EQ(pm->playerData.wpm, std::trunc(sum / 10));
  sum = 0;
  for (float v : c) sum += v;
  EXPECT_EQ(pm->playerData.cpm, std::trunc(sum / 10));
}

TEST_F(TypingTest, OnlyABetterSpeedThanTheBestShowsTheNewRecord) {
  StartedRace("go");
  TypeText("g");
  Frames(10);
  // The best equals what this race will measure: no badge.
  double t = gm->timerValue + 1.0 / 60;
  pm->playerData.wpmHighest = GameManager::RoundTwoDecimals(1 / t * 60);
  Key("o");
  ASSERT_TRUE(gm->promptWin);
  EXPECT_FLOAT_EQ(pm->playerData.wpmHighest, GameManager::RoundTwoDecimals(gm->levelWPM));
  EXPECT_FALSE(gm->newRecord->activeSelf());

  Fresh();
  pm->playerData.wpmHighest = 1;
  StartedRace("go");
  TypeText("go");
  EXPECT_TRUE(gm->newRecord->activeSelf());
  EXPECT_FLOAT_EQ(pm->playerData.wpmHighest, GameManager::RoundTwoDecimals(gm->levelWPM));
}

// The space, "x" and "." shortcuts come from a phone build; on the desktop
// they would fire with every typed space, x and full stop.
TEST_F(TypingTest, HardwareShortcutsFireOnlyWhenTurnedOn) {
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "shortcuts on" : "shortcuts off");
    Fresh();
    GameManager::devShortcutsEnabled = enabled;
    StartedRace("a x.cd");
    Key("a");
    // A space as a desktop keyboard gives it: the key and the typed text.
    engine::Input::PressKey(engine::KeyCode::Space);
    Key(" ");
    engine::Input::ReleaseKey(engine::KeyCode::Space);
    Frames(1);
    // With the shortcut the key lays a letter and the typed space is then
    // judged against the next one: a right space would count as wrong.
    EXPECT_EQ(gm->letterIndex, 2);
    EXPECT_EQ(gm->lastWrongIndex, enabled ? 2 : -1);

    engine::Input::PressKey(engine::KeyCode::X);
    Key("x");
    engine::Input::ReleaseKey(engine::KeyCode::X);
    Frames(1);
    EXPECT_EQ(gm->letterIndex, 3);

    EXPECT_EQ(gm->inputResults, (std::vector<bool>{true, true, !enabled}));

    engine::Input::PressKey(engine::KeyCode::Period);
    Key(".");
    EXPECT_EQ(gm->letterIndex, 4);
    engine::Input::ReleaseKey(engine::KeyCode::Period);
    Frames(1);  // with the shortcut the race is left: the race scene is gone
    EXPECT_EQ(world->activeScene(), enabled ? "Reset" : "Game_1");
  }
}

TEST_F(TypingTest, ThePlaceholderKeyboardIs700PixelsHighOffThePhones) {
  StartedRace("ab");
  EXPECT_FLOAT_EQ(gm->GetKeyboardSize(), 700);
  EXPECT_FLOAT_EQ(engine::RectTransform::Ensure(gm->fakeKeyboard)->sizeDelta().y, 700);
  EXPECT_TRUE(gm->fakeKeyboard->activeSelf());
  auto* kb = engine::TouchScreenKeyboard::instance();
  ASSERT_NE(kb, nullptr);
  EXPECT_FALSE(kb->options.autocorrection);
  EXPECT_TRUE(kb->options.alert);
  EXPECT_TRUE(engine::TouchScreenKeyboard::hideInput);
}

}  // namespace
