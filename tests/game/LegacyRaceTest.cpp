// The legacy race scene: loaded by a script, started by its countdown,
// advanced by typed letters and by its on-screen keyboard.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/TouchScreenKeyboard.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiScriptCommands.h"
#include "game/legacy/GameManagerLegacy.h"
#include "game/legacy/KeyboardController.h"
#include "game/legacy/LegacyScene.h"
#include "tests/support/TestWorld.h"

namespace {

using Json = engine::Inspector::Json;

class LegacyRaceTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The scripts load the scene by name, so it has to be registered, along with the UI commands
    // they use, before a script runs.
    RegisterLegacyScene();
    engine::RegisterUiScriptCommands();
    runner = std::make_unique<engine::ScriptRunner>(*world);
  }
  // Runs a script given as text and returns the runner's result, 0 for success. The error text is
  // emptied first, so a failed check prints the messages of its own script and not those of an
  // earlier one.
  int Run(const std::string& script) {
    std::istringstream in(script);
    err.str("");
    return runner->Run(in, out, err);
  }
  Json Legacy(const std::string& key) { return *engine::Inspector::ValueAt("/legacy/" + key); }
  std::unique_ptr<engine::ScriptRunner> runner;
  std::ostringstream out, err;
};

TEST_F(LegacyRaceTest, AScriptLoadsItAndTypedLettersAdvanceTheSentence) {
  ASSERT_EQ(Run("load Legacy\nuntil /legacy/gameStarted true 6\n"), 0) << err.str();
  EXPECT_EQ(Legacy("sentence"), "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
  EXPECT_EQ(Legacy("printBox"), "<color=red>T</color>HE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");

  // Small letters count as the capitals they stand for; a wrong key does not.
  ASSERT_EQ(Run("type th\ntype x\ntype e\n"), 0) << err.str();
  EXPECT_EQ(Legacy("letterIndex"), 3);
  EXPECT_EQ(Legacy("printBox"), "THE<color=red>_</color>QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
  EXPECT_EQ(Legacy("words"), 1);
  // The quotes keep the leading space as part of the typed text: the space takes the index to 4,
  // the q to 5.
  ASSERT_EQ(Run("type \" q\"\n"), 0) << err.str();
  EXPECT_EQ(Legacy("letterIndex"), 5);
}

TEST_F(LegacyRaceTest, TheOnScreenKeyboardTypesAndSwitchesLayouts) {
  ASSERT_EQ(Run("load Legacy\nuntil /legacy/gameStarted true 6\n"), 0) << err.str();
  ASSERT_EQ(Run("click \"Key T\"\nclick \"Key H\"\n"), 0) << err.str();
  EXPECT_EQ(Legacy("letterIndex"), 2);
  EXPECT_EQ(Legacy("keyboard"), "capitals");
  ASSERT_EQ(Run("click \"Key 123\"\n"), 0) << err.str();
  EXPECT_EQ(Legacy("keyboard"), "numbers");
  // With numbers shown, the letter before a space brings the capitals back.
  ASSERT_EQ(Run("type e\n"), 0) << err.str();
  EXPECT_EQ(Legacy("letterIndex"), 3);
  EXPECT_EQ(Legacy("keyboard"), "capitals");
  // The small layout has to be chosen before its q key can be clicked; its letters match the
  // capitals of the sentence just like typed ones.
  ASSERT_EQ(Run("click \"Key abc\"\nclick \"Key Space\"\nclick \"Key q\"\n"), 0) << err.str();
  EXPECT_EQ(Legacy("keyboard"), "small");
  EXPECT_EQ(Legacy("letterIndex"), 5);
}

TEST_F(LegacyRaceTest, KeysBeforeTheCountdownEndsAreDropped) {
  // Half a second is still within the countdown. The index staying at 0 shows that the letters
  // were not applied.
  ASSERT_EQ(Run("load Legacy\nwait 0.5\ntype th\n"), 0) << err.str();
  EXPECT_EQ(Legacy("gameStarted"), false);
  EXPECT_EQ(Legacy("letterIndex"), 0);
}

TEST_F(LegacyRaceTest, TheLastLetterWinsAndANewGameStartsOver) {
  ASSERT_EQ(Run("load Legacy\nuntil /legacy/gameStarted true 6\n"), 0) << err.str();
  auto* gm = GameManagerLegacy::Instance;
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(Run("type \"the quick brown fox jumps over the lazy dog\" 5\n"), 0) << err.str();
  EXPECT_EQ(Legacy("hasWon"), true);
  EXPECT_EQ(Legacy("words"), 9);
  // 9 words in about 9 seconds of typing: near 60 WPM.
  const double wpm = Legacy("wpm").get<double>();
  // The range leaves room for the frame steps in which the typing time is measured.
  EXPECT_GT(wpm, 50);
  EXPECT_LT(wpm, 70);
  // The end text shows the speed cut to a whole number, not rounded.
  EXPECT_EQ(Legacy("wpmEnd"), std::to_string(static_cast<int>(wpm)) + " WPM");
  EXPECT_FALSE(gm->keyboardController->gameObject()->activeSelf());

  gm->AnswerQuestion(0);
  // The new game is checked after a few frames have run. It begins with its own countdown, so
  // gameStarted is false again.
  ASSERT_EQ(Run("wait 0.1\n"), 0) << err.str();
  EXPECT_EQ(Legacy("hasWon"), false);
  EXPECT_EQ(Legacy("letterIndex"), 0);
  EXPECT_EQ(Legacy("gameStarted"), false);
}

}  // namespace
