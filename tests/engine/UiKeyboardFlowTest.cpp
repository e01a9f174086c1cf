// The keyboard moves the game on: a key presses its control only when a tap
// would, one released key presses one control, Enter is the "tap to
// continue", and the window's frame keeps the portrait layout whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/GameFrame.h"
#include "engine/ui/KeyShortcut.h"

using namespace engine;

namespace {

class KeyboardFlow : public testing_support::UiTest {
 protected:
  Button* MakeButton(const std::string& name, Vector2 at, int* clicks, std::initializer_list<KeyCode> keys) {
    Button* b = UiFactory::CreateButton(root(), name, name, at);
    b->onClick.AddListener([clicks] { ++*clicks; });
    KeyShortcut::Add(b->gameObject(), keys);
    return b;
  }
  void Key(KeyCode k) {
    Input::PressKey(k);
    Frames(1);
    Input::ReleaseKey(k);
    Frames(1);
  }
};

struct ShortcutCase {
  const char* name;
  std::function<void(World&, Button* button)> setup;
  int clicks;
};

TEST_F(KeyboardFlow, AKeyPressesItsControlOnlyWhenATapWould) {
  const ShortcutCase cases[] = {
      {"shown and free", [](World&, Button*) {}, 1},
      {"hidden", [](World&, Button* b) { b->gameObject()->SetActive(false); }, 0},
      {"not interactable", [](World&, Button* b) { b->interactable = false; }, 0},
      {"covered by a popup on a higher canvas",
       [](World& w, Button*) { UiFactory::CreatePanel(UiFactory::CreateCanvas(w, "Popup", 5)->transform(), "Dim"); },
       0},
      {"shortcut switched off", [](World&, Button* b) { b->GetComponent<KeyShortcut>()->SetEnabled(false); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    Button* b = MakeButton(std::string("OK ") + c.name, {0, 0}, &clicks, {KeyCode::Return});
    c.setup(*world, b);
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, c.clicks);
    Key(KeyCode::Escape);  // a key it does not take
    EXPECT_EQ(clicks, c.clicks);
    b->gameObject()->SetActive(false);
    for (Canvas* other : world->FindObjectsOfType<Canvas>())
      if (other != canvas) other->gameObject()->SetActive(false);
  }
}

TEST_F(KeyboardFlow, OneReleasedKeyPressesOneControlAndHoldingDoesNotRepeat) {
  int first = 0, second = 0, answerTwo = 0;
  MakeButton("First", {-300, -300}, &first, {KeyCode::Return});
  MakeButton("Second", {300, -300}, &second, {KeyCode::Return});
  MakeButton("Answer 2", {0, 400}, &answerTwo, {KeyCode::Alpha2, KeyCode::B});
  Input::PressKey(KeyCode::Return);
  Frames(3);
  EXPECT_EQ(first + second, 0) << "a key acts on its release, as a tap does";
  Input::ReleaseKey(KeyCode::Return);
  Frames(3);
  EXPECT_EQ(first + second, 1);
  Key(KeyCode::B);
  Key(KeyCode::Alpha2);
  EXPECT_EQ(answerTwo, 2);
}

TEST_F(KeyboardFlow, EnterIsTheTapThatMovesTheGameOn) {
  Input::PressKey(KeyCode::Return);
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Frames(1);
  Input::ReleaseKey(KeyCode::Return);
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the mouse button itself stays the mouse's";
  Frames(1);
  Input::PressKey(KeyCode::Space);
  EXPECT_FALSE(Input::GetButtonDown("Fire1")) << "space is typed in a race";
}

TEST(GameFrameFit, ThePortraitLayoutFitsWholeAndCentredInAnyWindow) {
  struct Case {
    int w, h;
    GameFrame frame;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},        // the phone's own shape
      {360, 640, {0, 0, 360, 640}},
      {1280, 720, {437, 0, 405, 720}},     // landscape: bars at the sides
      {1920, 1080, {656, 0, 608, 1080}},   // full screen on a usual monitor
      {540, 1200, {0, 120, 540, 960}},     // taller than a phone: bars above and below
      {1081, 1920, {0, 0, 1080, 1920}},    // an odd pixel goes to the bar, not the layout
      {0, 720, {}},                        // a minimised window
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    GameFrame f = GameFrame::Fit(c.w, c.h);
    EXPECT_EQ(f, c.frame) << f.x << "," << f.y << " " << f.width << "x" << f.height;
    EXPECT_LE(f.x + f.width, c.w);
    EXPECT_LE(f.y + f.height, c.h);
  }
}

}  // namespace
