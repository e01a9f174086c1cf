// Keyboard layouts: the lit key of a letter that moves between QWERTY, AZERTY
// and QWERTZ, the default from the system's locale, the settings' picker and
// the heat map drawn in the chosen layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/game/RaceTestSupport.h"
#include "tests/game/ShellTestSupport.h"
#include "ui/keyboard/KeyboardKey.h"
#include "ui/keyboard/KeyboardLayout.h"
#include "ui/keyboard/OnScreenKeyboard.h"
#include "ui/progress/ProgressScreen.h"
#include "ui/progress/ProgressUI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/KeyboardLayoutPicker.h"

namespace {

using race_test::RaceTest;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value means the variable is to be unset for the test, which is not the same as setting
  // it to "".
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the text getenv
    // points to.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  // A copy would restore the variable a second time, at the end of its own life.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  // Empty when the variable was not set at all, so the destructor unsets it again; a variable that
  // was set to "" gets "" back.
  std::optional<std::string> old_;
};

TEST(KeyboardLayoutLocale, TheDefaultFollowsTheLocalesKeyboards) {
  struct Case {
    const char* locale;
    KeyboardLayout layout;
  };
  // The region outweighs the language: fr_CA gives QWERTY, fr_CH QWERTZ, and Belgium AZERTY even
  // for nl and de. Case, '-' or '_', and endings such as ".utf8@euro" make no difference.
  // "frisian" guards against matching the first two letters only.
  for (const Case& c :
       {Case{"fr_FR.UTF-8", KeyboardLayout::Azerty}, Case{"fr_BE", KeyboardLayout::Azerty},
        Case{"fr-BE", KeyboardLayout::Azerty}, Case{"FR_be.utf8@euro", KeyboardLayout::Azerty},
        Case{"fr", KeyboardLayout::Azerty}, Case{"fr_CA.UTF-8", KeyboardLayout::Qwerty},
        Case{"fr_CH.UTF-8", KeyboardLayout::Qwertz}, Case{"de_DE.UTF-8", KeyboardLayout::Qwertz},
        Case{"de_AT", KeyboardLayout::Qwertz}, Case{"de_CH.UTF-8", KeyboardLayout::Qwertz},
        Case{"en_GB.UTF-8", KeyboardLayout::Qwerty}, Case{"en_US", KeyboardLayout::Qwerty},
        Case{"nl_NL.UTF-8", KeyboardLayout::Qwerty}, Case{"nl_BE.UTF-8", KeyboardLayout::Azerty},
        Case{"de_BE", KeyboardLayout::Azerty}, Case{"frisian", KeyboardLayout::Qwerty},
        Case{"C", KeyboardLayout::Qwerty}, Case{"POSIX", KeyboardLayout::Qwerty}, Case{"", KeyboardLayout::Qwerty}}) {
    EXPECT_EQ(keyboard_layout::ForLocale(c.locale), c.layout) << c.locale;
  }
}

TEST(KeyboardLayoutLocale, LcAllComesBeforeLangAndAnEmptyOneCountsAsUnset) {
  {
    // Both objects restore their variables at the closing brace, so each block starts from the
    // same environment.
    ScopedEnv all("LC_ALL", "de_DE.UTF-8"), lang("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(keyboard_layout::SystemLocale(), "de_DE.UTF-8");
  }
  {
    ScopedEnv all("LC_ALL", ""), lang("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(keyboard_layout::SystemLocale(), "fr_FR.UTF-8");
  }
  {
    ScopedEnv all("LC_ALL", nullptr), lang("LANG", nullptr);
    // The empty result is a valid input for ForLocale, which answers QWERTY for it.
    EXPECT_EQ(keyboard_layout::SystemLocale(), "");
  }
}

// The letters named are mostly those that change places between layouts, where a swap could easily
// drop one or leave it twice.
TEST(KeyboardLayoutSpots, EveryLayoutHasOneKeyForEachLetterAndMark) {
  for (KeyboardLayout layout : Orvane::Common::UI::KeyboardLayoutPicker::layouts()) {
    const auto spots = keyboard_layout::Spots(layout);
    for (const char* c : {"a", "m", "q", "w", "y", "z", "0", "9", ",", ".", "'", "-", " "}) {
      const int count = static_cast<int>(std::count_if(
          spots.begin(), spots.end(), [&](const keyboard_layout::KeySpot& s) { return s.character == c; }));
      EXPECT_EQ(count, 1) << keyboard_layout::Name(layout) << " '" << c << "'";
    }
    EXPECT_EQ(keyboard_layout::LetterSpots(layout).size(), 26u) << keyboard_layout::Name(layout);
  }
}

class KeyboardLayoutRaceTest : public RaceTest {
 protected:
  OnScreenKeyboard* keyboard() const { return world->FindObjectOfType<OnScreenKeyboard>(true); }
};

// Where the lit key sits: its column from the left and its row from the top,
// read back from the key's rectangle on the keyboard.
struct Place {
  // May be a half: the home row is shifted by half a key, so QWERTY's a sits at 0.5.
  float column;
  // Counted from 0 at the top; q is in row 1, a in row 2 and z in row 3 on QWERTY.
  int row;
  bool operator==(const Place&) const = default;
};

// One race a layout, on a sentence of the letters that move between them.
class KeyboardLayoutLitKeyTest : public KeyboardLayoutRaceTest, public testing::WithParamInterface<KeyboardLayout> {};

TEST_P(KeyboardLayoutLitKeyTest, TheLitKeyOfALetterIsWhereTheChosenLayoutHasIt) {
  using L = KeyboardLayout;
  struct Case {
    L layout;
    const char* letter;
    Place place;
  };
  // Within each layout the letters stand in the order of the sentence typed below, a z y m q w.
  // The loop expects the lit key to be the next letter of the race, so both orders must change
  // together.
  const Case cases[] = {
      {L::Qwerty, "a", {0.5f, 2}}, {L::Qwerty, "z", {1, 3}},    {L::Qwerty, "y", {5, 1}},    {L::Qwerty, "m", {7, 3}},
      {L::Qwerty, "q", {0, 1}},    {L::Qwerty, "w", {1, 1}},    {L::Azerty, "a", {0, 1}},    {L::Azerty, "z", {1, 1}},
      {L::Azerty, "y", {5, 1}},    {L::Azerty, "m", {9.5f, 2}}, {L::Azerty, "q", {0.5f, 2}}, {L::Azerty, "w", {1, 3}},
      {L::Qwertz, "a", {0.5f, 2}}, {L::Qwertz, "z", {5, 1}},    {L::Qwertz, "y", {1, 3}},    {L::Qwertz, "m", {7, 3}},
      {L::Qwertz, "q", {0, 1}},    {L::Qwertz, "w", {1, 1}},
  };
  const L layout = GetParam();
  // Chosen before the race starts, so the keyboard is built with it.
  keyboard_layout::Choose(layout);
  StartedRace("azymqw");
  ASSERT_TRUE(keyboard());
  EXPECT_EQ(keyboard()->layout, layout);
  const float columns = layout == L::Azerty ? 10.5f : 10.0f;  // AZERTY's home row holds the M
  int typed = 0;
  for (const Case& c : cases) {
    if (c.layout != layout) continue;
    const std::string name = keyboard_layout::Name(layout) + " '" + c.letter + "'";
    KeyboardKey* lit = keyboard()->litKey();
    ASSERT_TRUE(lit) << name;
    EXPECT_EQ(lit->character, c.letter) << name;
    EXPECT_EQ(lit->gameObject()->GetComponentInChildren<engine::Text>(true)->text, c.letter) << name;
    auto* rt = engine::RectTransform::Ensure(lit->gameObject());
    // The anchors are fractions of the keyboard, measured from its lower left. For QWERTY's a, a
    // left anchor of 0.05 times 10 columns is 0.5, and a top anchor of 0.6 gives (1 - 0.6) * 5 =
    // 2. Rounding removes the float error from the row.
    const Place got{rt->anchorMin().x * columns, static_cast<int>(std::lround((1 - rt->anchorMax().y) * 5))};
    EXPECT_NEAR(got.column, c.place.column, 1e-4) << name;
    EXPECT_EQ(got.row, c.place.row) << name;
    // The physical key of the letter is judged as before: the layout moves
    // the picture, not what a key types.
    Key(c.letter);
    // A correct key moves the race on by one letter, which also lights the key that the next pass
    // reads.
    EXPECT_EQ(gm->letterIndex, ++typed) << name;
  }
  // All six letters were tried; a layout with no rows in the table would otherwise pass without
  // checking anything.
  EXPECT_EQ(typed, 6);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardLayoutLitKeyTest,
                         testing::Values(KeyboardLayout::Qwerty, KeyboardLayout::Azerty, KeyboardLayout::Qwertz),
                         [](const testing::TestParamInfo<KeyboardLayout>& info) {
                           // The label becomes part of the test's name, so it must be unique and
                           // hold only characters GoogleTest accepts there.
                           return keyboard_layout::Label(info.param);
                         });

TEST_F(KeyboardLayoutRaceTest, WithoutAChoiceTheKeyboardFollowsTheLocale) {
  // LC_ALL is removed because it would win over the LANG set here.
  ScopedEnv all("LC_ALL", nullptr), lang("LANG", "de_AT.UTF-8");
  // A saved layout would hide the locale, and the check below would then prove nothing about it.
  ASSERT_FALSE(engine::PlayerPrefs::HasKey(keyboard_layout::kSetting));
  StartedRace("zoo");
  EXPECT_EQ(keyboard()->layout, KeyboardLayout::Qwertz);
  keyboard_layout::Choose(KeyboardLayout::Azerty);
  // LANG still says de_AT at this point, so the answer can only come from the saved choice.
  EXPECT_EQ(keyboard_layout::Chosen(), KeyboardLayout::Azerty) << "the player's choice wins over the locale";
}

class KeyboardLayoutShellTest : public shell_test::ShellTest {};

TEST_F(KeyboardLayoutShellTest, TheSettingsShowTheLocalesLayoutAndSaveOnlyWhatIsPicked) {
  // LANG can stay as it is, since LC_ALL is looked at first.
  ScopedEnv all("LC_ALL", "fr_BE.UTF-8");
  EnterMenu();
  ASSERT_TRUE(Click("Settings"));
  auto* picker = world->FindObjectOfType<Orvane::Common::UI::KeyboardLayoutPicker>(true);
  ASSERT_TRUE(picker);
  // The toggles stand in the order QWERTY, AZERTY, QWERTZ; the indexes below rely on it.
  ASSERT_EQ(picker->toggles.size(), 3u);
  EXPECT_FALSE(picker->toggles[0]->isOn());
  EXPECT_TRUE(picker->toggles[1]->isOn()) << "AZERTY from the locale";
  EXPECT_FALSE(picker->toggles[2]->isOn());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(keyboard_layout::kSetting)) << "showing the screen saves nothing";

  ASSERT_TRUE(Click("QWERTZ"));
  EXPECT_EQ(engine::PlayerPrefs::GetString(keyboard_layout::kSetting), "qwertz");
  EXPECT_TRUE(picker->toggles[2]->isOn());
  EXPECT_FALSE(picker->toggles[1]->isOn());
  // A second click on the layout already picked must not switch it off.
  ASSERT_TRUE(Click("QWERTZ"));
  EXPECT_TRUE(picker->toggles[2]->isOn()) << "one layout always stays picked";
  ASSERT_TRUE(Click("QWERTY"));
  EXPECT_EQ(engine::PlayerPrefs::GetString(keyboard_layout::kSetting), "qwerty");
}

TEST_F(KeyboardLayoutShellTest, TheHeatMapDrawsTheKeysWhereTheChosenLayoutHasThem) {
  using Orvane::Common::UI::ProgressUI;
  keyboard_layout::Choose(KeyboardLayout::Qwerty);
  EnterMenu();
  ProgressUI* ui = ProgressUI::Instance.get();
  ASSERT_TRUE(ui);
  // Reads the position anew at each call, since reopening the screen may move the keys. y grows
  // upwards, so a lower row has the smaller y.
  auto at = [&](const char* key) {
    return engine::RectTransform::Ensure(ui->keyImages.at(key)->gameObject())->anchoredPosition();
  };
  Orvane::Common::UI::OpenProgressScreen();
  Frames(1);
  EXPECT_EQ(ui->layout(), KeyboardLayout::Qwerty);
  // Kept as values, so the comparisons use the positions of this opening.
  const engine::Vector2 qwertyA = at("a"), qwertyM = at("m");
  EXPECT_FLOAT_EQ(qwertyA.y, at("s").y);
  EXPECT_LT(qwertyM.y, qwertyA.y) << "m in the bottom row";
  // Closes the screen, so the next call is a real opening and takes up the new layout.
  ui->Back();

  // Picked in the settings while the menu stays up: the next opening of the
  // screen draws AZERTY.
  keyboard_layout::Choose(KeyboardLayout::Azerty);
  Orvane::Common::UI::OpenProgressScreen();
  Frames(1);
  EXPECT_EQ(ui->layout(), KeyboardLayout::Azerty);
  EXPECT_FLOAT_EQ(at("a").y, at("e").y) << "a in the top row";
  EXPECT_LT(at("a").x, at("z").x);
  EXPECT_FLOAT_EQ(at("m").y, at("q").y) << "m at the end of the home row";
  EXPECT_GT(at("m").x, at("l").x);
  // n stays in the bottom row in all three layouts, so it serves as the mark for w's row.
  EXPECT_FLOAT_EQ(at("w").y, at("n").y);
  EXPECT_LT(at("w").y, at("q").y);
  EXPECT_LT(at("q").x, at("s").x);
  // All ten home keys fit on the board.
  const float half = engine::RectTransform::Ensure(ui->heatMap.get())->sizeDelta().x / 2;
  for (const auto& [key, image] : ui->keyImages) {
    auto* rt = engine::RectTransform::Ensure(image->gameObject());
    EXPECT_LE(std::abs(rt->anchoredPosition().x) + rt->sizeDelta().x / 2, half) << key;
  }
  ui->Back();

  keyboard_layout::Choose(KeyboardLayout::Qwertz);
  Orvane::Common::UI::OpenProgressScreen();
  Frames(1);
  EXPECT_FLOAT_EQ(at("z").y, at("t").y) << "z in the top row";
  // x keeps its bottom-row place, so y beside it, on the left, shows that y has taken the spot z
  // has on QWERTY.
  EXPECT_FLOAT_EQ(at("y").y, at("x").y);
  EXPECT_LT(at("y").x, at("x").x);
}

}  // namespace
