// The headless script runner: commands, their frames and their exit codes.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/WallClock.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Records what a race would see: every frame's keyboard text, and key presses.
class KeyWatcher : public MonoBehaviour {
 public:
  // Gets one entry per Update, so index i belongs to frame i + 1 in a fresh world.
  std::vector<std::string> textPerFrame;
  std::vector<unsigned long long> spacePressFrames;
  int pointerDowns = 0, pointerUps = 0;
  void Update() override {
    auto* kb = TouchScreenKeyboard::instance();
    // With no keyboard open an empty text is recorded, which keeps the index in step with the
    // frames.
    textPerFrame.push_back(kb ? kb->text : "");
    if (Input::GetKeyDown(KeyCode::Space)) spacePressFrames.push_back(Time::frameCount());
    if (Input::GetButtonDown("Fire1")) ++pointerDowns;
    if (Input::GetButtonUp("Fire1")) ++pointerUps;
  }
};

class Scripts : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    watcher = world->CreateGameObject("Watcher")->AddComponent<KeyWatcher>();
    // The runner is tied to this world, so a test that restarts the world must build a new one.
    runner = std::make_unique<ScriptRunner>(*world);
  }
  // Empties both streams first, so they hold only what this script wrote, and returns the script's
  // exit code.
  int Run(const std::string& script) {
    std::istringstream in(script);
    out.str("");
    err.str("");
    return runner->Run(in, out, err);
  }
  KeyWatcher* watcher = nullptr;
  std::unique_ptr<ScriptRunner> runner;
  std::ostringstream out, err;
};

TEST_F(Scripts, WaitRunsFramesAndDumpPrintsOneJsonLine) {
  ASSERT_EQ(Run("wait 1.5\ndump\n"), 0) << err.str();
  auto line = out.str();
  // 1.5 s at 60 frames a second is 90 frames. With a single newline, the whole output can be
  // parsed as one JSON value.
  ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["time"], 1.5);
  EXPECT_EQ(j["frame"], 90);
  for (const char* key : {"scene", "settings", "log"}) EXPECT_TRUE(j.contains(key)) << key;
}

// Code 2 means that the script could not be understood, 1 that an expect or until did not hold,
// and 0 that it ran to its end or to quit. Lines count from 1. The unquoted Menu is an error of
// the first kind because expected values are read as JSON. In the last case quit comes before the
// unknown command, which is never reached.
TEST_F(Scripts, ExitCodesNameTheLine) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {"wait 0\nfrobnicate\n", 2, "script line 2: unknown command 'frobnicate'"},
      {"type \"unterminated\n", 2, "script line 1: unterminated quote"},
      {"wait soon\n", 2, "script line 1:"},
      {"expect /frame 5\n", 1, "script line 1: expect /frame 5 failed; actual: 0"},
      {"until /scene \"Nowhere\" 0.5\n", 1, "timed out after 0.5 s; actual: \"\""},
      {"expect /scene Menu\n", 2, "is not JSON"},
      {"# only a comment\n\nquit\nfrobnicate\n", 0, ""},
  };
  for (const auto& c : cases) {
    // A new world puts the frame count back to 0, the value that the /frame case expects in its
    // message.
    Restart();
    runner = std::make_unique<ScriptRunner>(*world);
    EXPECT_EQ(Run(c.script), c.code) << c.script;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << " → " << err.str();
  }
}

TEST_F(Scripts, ExpectComparesNumbersByValueAndMissingPathsAreNotEqual) {
  Inspector::Register("probe", [] { return Inspector::Json{{"three", 3.0}, {"name", "Bear"}}; });
  EXPECT_EQ(Run("expect /probe/three 3\nexpect /probe/name \"Bear\"\n"), 0) << err.str();
  // A missing path is no script error: until keeps trying for 0.1 s and then fails with code 1.
  EXPECT_EQ(Run("until /probe/missing 1 0.1\n"), 1);
  // Takes the probe out again so that it doesn't stay registered for later tests.
  Inspector::Unregister("probe");
}

TEST_F(Scripts, TypeGrowsTheKeyboardTextOneCharacterAtATime) {
  TouchScreenKeyboard::Open("");
  ASSERT_EQ(Run("type \"a b\" 20\n"), 0) << err.str();
  // 20 per second: keys at frames 1, 4 and 7, the first at once.
  auto& t = watcher->textPerFrame;
  ASSERT_GE(t.size(), 7u);
  EXPECT_EQ(t[0], "a");
  // Index 2 is frame 3, the last before the second key; index 3 is frame 4, where the space
  // arrives.
  EXPECT_EQ(t[2], "a");
  EXPECT_EQ(t[3], "a ");
  EXPECT_EQ(t[6], "a b");
  // The space is also a key press, seen in the one frame that typed it.
  EXPECT_EQ(watcher->spacePressFrames, (std::vector<unsigned long long>{4}));
}

TEST_F(Scripts, TypeTakesAtMostOneCharacterPerFrameAndCountsCodePoints) {
  TouchScreenKeyboard::Open("");
  // At 1000 a second, more than 16 characters would be due in each frame, but only one is taken.
  // The curly apostrophe is three bytes in UTF-8 and must arrive whole.
  ASSERT_EQ(Run("type \"it’s\" 1000\n"), 0) << err.str();
  auto& t = watcher->textPerFrame;
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0], "i");
  EXPECT_EQ(t[1], "it");
  EXPECT_EQ(t[2], "it’");
  EXPECT_EQ(t[3], "it’s");
}

TEST_F(Scripts, PasteAndDeleteChangeTheTextInOneFrameEach) {
  TouchScreenKeyboard::Open("ab");
  ASSERT_EQ(Run("paste cd\ndelete\n"), 0) << err.str();
  // Exactly two entries: the paste took one frame and the delete the next.
  EXPECT_EQ(watcher->textPerFrame, (std::vector<std::string>{"abcd", "abc"}));
}

TEST_F(Scripts, TapPressesInOneFrameAndReleasesInTheNext) {
  ASSERT_EQ(Run("tap 100 200\n"), 0) << err.str();
  EXPECT_EQ(watcher->pointerDowns, 1);
  EXPECT_EQ(watcher->pointerUps, 1);
  EXPECT_EQ(watcher->textPerFrame.size(), 2u);
  // Canvas y is from the top; the screen's origin is at the bottom.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 100.0f);
  // 1920 - 200 = 1720, for a canvas 1920 high.
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 1720.0f);
}

TEST_F(Scripts, ClockJumpsTheWallClockWithoutRunningFrames) {
  WallClock::StartManual(*WallClock::ParseLocal("2027-01-15T18:50:00"));
  // From 18:50:00, the wait adds 2 s and the jump 3000 s, or 50 minutes, which gives 19:40:02.
  // Only the wait runs frames: 2 * 60 = 120.
  ASSERT_EQ(Run("wait 2\nclock +3000\n"), 0) << err.str();
  auto local = WallClock::LocalNow();
  EXPECT_EQ(local.hour, 19);
  EXPECT_EQ(local.minute, 40);
  EXPECT_EQ(local.second, 2);
  EXPECT_EQ(world->frameCount(), 120u);
  WallClock::UseRealClock();
}

TEST_F(Scripts, LoadTakesEffectAtTheEndOfTheNextFrame) {
  World::RegisterScene("Elsewhere", [](World&) {});
  // The first expect runs before any frame and still sees the old scene. The wait is a hair under
  // 1/60 s and is still enough for the load to happen.
  ASSERT_EQ(Run("load Elsewhere\nexpect /scene \"\"\nwait 0.016666666\nexpect /scene \"Elsewhere\"\n"), 0)
      << err.str();
}

}  // namespace
