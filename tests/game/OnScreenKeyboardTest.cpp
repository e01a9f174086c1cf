// The on-screen keyboard in the race's typing panel: it lights the awaited
// key, flashes a wrong one, and its keys type exactly as physical ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/RaceTestSupport.h"
#include "ui/keyboard/KeyboardKey.h"
#include "ui/keyboard/OnScreenKeyboard.h"

namespace {

using race_test::RaceTest;

class OnScreenKeyboardTest : public RaceTest {
 protected:
  OnScreenKeyboard* keyboard() const { return world->FindObjectOfType<OnScreenKeyboard>(true); }
  engine::Color FaceOf(const std::string& ch) const {
    KeyboardKey* k = keyboard()->KeyFor(ch);
    return k ? k->gameObject()->GetComponent<engine::Image>()->color : engine::Color{};
  }
  std::string Lit() const {
    KeyboardKey* k = keyboard()->litKey();
    return k ? k->character : "";
  }
  // A press of the key's button with the pointer; the release follows a
  // frame later, as a finger lifts.
  void PressKey(const std::string& ch) {
    KeyboardKey* k = keyboard()->KeyFor(ch);
    ASSERT_TRUE(k) << "no key for '" << ch << "'";
    auto found = engine::EventSystem::FindClickable(k->gameObject()->name);
    ASSERT_EQ(found.target, k) << ch << ": " << found.problem;
    engine::Input::SetPointerPosition(found.screenPosition);
    engine::Input::PressPointer();
    Frames(1);
    engine::Input::ReleasePointer();
    Frames(1);
  }
  int Count(const std::string& clip) const {
    auto played = engine::AudioOutput::PlayedClips();
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
  }
};

TEST_F(OnScreenKeyboardTest, LightsTheKeyOfTheNextLetterAsTheRaceGoesOn) {
  UseSentence("It's a cat");
  EnterRace();
  ASSERT_TRUE(keyboard());
  EXPECT_EQ(Lit(), "") << "nothing is awaited during the countdown";
  UntilStarted();
  HoldRacers();
  // Capitals and marks light their key on the keyboard's lower-case face.
  std::vector<std::string> expected{"i", "t", "'", "s", " ", "a", " ", "c", "a", "t"};
  for (const std::string& ch : expected) {
    EXPECT_EQ(Lit(), ch) << "at letter " << gm->letterIndex;
    EXPECT_EQ(FaceOf(ch), OnScreenKeyboard::kNextColor) << ch;
    Key(ch == "'" ? "\u2019" : ch);  // a curly apostrophe is the same key
  }
  EXPECT_EQ(gm->letterIndex, 10);
  EXPECT_EQ(Lit(), "") << "nothing is awaited at the finish";
}

TEST_F(OnScreenKeyboardTest, AWrongKeyTurnsRedForAMomentAndBumps) {
  StartedRace("cat");
  Key("z");
  EXPECT_EQ(gm->letterIndex, 0);
  EXPECT_EQ(FaceOf("z"), OnScreenKeyboard::kWrongColor);
  EXPECT_EQ(FaceOf("c"), OnScreenKeyboard::kNextColor) << "the awaited key stays lit";
  EXPECT_EQ(Count("key_bump"), 1);
  EXPECT_EQ(Count("key_tick"), 0);
  Seconds(keyboard()->wrongSeconds + 0.05);
  EXPECT_EQ(FaceOf("z"), OnScreenKeyboard::kKeyColor);
  Key("c");
  EXPECT_EQ(Count("key_tick"), 1);
  EXPECT_EQ(Count("key_bump"), 1);
}

TEST_F(OnScreenKeyboardTest, KeysPressedWithThePointerTypeLikePhysicalKeys) {
  StartedRace("Hi, it's me.");
  const std::string sentence = gm->sentence;
  for (const auto& ch : engine::text::CodePoints(sentence)) {
    const int before = gm->letterIndex;
    KeyboardKey* k = keyboard()->KeyFor(ch);
    ASSERT_TRUE(k) << ch;
    auto found = engine::EventSystem::FindClickable(k->gameObject()->name);
    ASSERT_EQ(found.target, k) << ch << ": " << found.problem;
    engine::Input::SetPointerPosition(found.screenPosition);
    engine::Input::PressPointer();
    Frames(1);
    // Judged in the frame of the press, with the key held down as a real one.
    EXPECT_EQ(gm->letterIndex, before + 1) << ch;
    engine::KeyCode code = engine::Input::KeyForCharacter(ch);
    if (code != engine::KeyCode::None) EXPECT_TRUE(engine::Input::GetKey(code)) << ch;
    engine::Input::ReleasePointer();
    Frames(1);
    if (code != engine::KeyCode::None) EXPECT_FALSE(engine::Input::GetKey(code)) << ch;
  }
  auto* kb = engine::TouchScreenKeyboard::instance();
  ASSERT_TRUE(kb);
  EXPECT_EQ(kb->text, engine::text::ToLower(sentence));
  EXPECT_EQ(gm->inputResults, std::vector<bool>(engine::text::Length(sentence), true));
  for (int f = 0; f < 600 && !gm->hasWon; ++f) Frames(1);
  EXPECT_TRUE(gm->hasWon) << "a race can be won with the on-screen keys alone";
}

// Drawing comes after the GUI pass that judges keys: what the renderer sees
// in a frame already shows that frame's key.
TEST_F(OnScreenKeyboardTest, AKeyIsDrawnInTheFrameInWhichItIsJudged) {
  StartedRace("cat");
  std::string drawnFloor, drawnLit;
  world->AddStageHook(engine::World::Stage::Draw, [&](engine::World&) {
    drawnFloor = gm->floorText->text;
    drawnLit = Lit();
  });
  engine::TouchScreenKeyboard::Type("c");
  Frames(1);
  EXPECT_EQ(gm->letterIndex, 1);
  EXPECT_NE(drawnFloor.find("<color=green>c</color>"), std::string::npos) << drawnFloor;
  EXPECT_EQ(drawnLit, "a");
  PressKey("a");
  EXPECT_NE(drawnFloor.find("<color=green>ca</color>"), std::string::npos) << drawnFloor;
  EXPECT_EQ(drawnLit, "t");
}

TEST_F(OnScreenKeyboardTest, KeysDuringTheCountdownAreNotJudged) {
  UseSentence("cat");
  EnterRace();
  // During the countdown a key goes into the typed text as a physical one
  // would, and the race's own rule (nothing judged before the start) holds.
  PressKey("c");
  EXPECT_EQ(gm->letterIndex, 0);
  EXPECT_EQ(Count("key_bump") + Count("key_tick"), 0);
  UntilStarted();
  HoldRacers();
  PressKey("c");
  EXPECT_EQ(gm->letterIndex, 1);
}

}  // namespace
