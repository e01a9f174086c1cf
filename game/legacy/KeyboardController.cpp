/*
 * Supplies the characters of the three on-screen layouts, switches which layout is visible and
 * forwards key presses to the system keyboard. The scene builder reads Keys and Name to make the
 * buttons; afterwards Show and PressKey do the work when those buttons are tapped.
 */
#include "game/legacy/KeyboardController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TouchScreenKeyboard.h"

// The lists are function statics, so the returned reference stays valid for the whole run. Their
// order is the on-screen order, as the scene builder places keys by index.
const std::vector<std::string>& KeyboardController::Keys(Layout layout) {
  static const std::vector<std::string> capitals = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "A", "S", "D",
                                                    "F", "G", "H", "J", "K", "L", "Z", "X", "C", "V", "B", "N", "M"};
  static const std::vector<std::string> small = {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "a", "s", "d",
                                                 "f", "g", "h", "j", "k", "l", "z", "x", "c", "v", "b", "n", "m"};
  static const std::vector<std::string> numbers = {"1", "2", "3", "4", "5", "6", "7",  "8", "9", "0", "-", "/",
                                                   ":", ";", "(", ")", "&", "@", "\"", ".", ",", "?", "!", "'"};
  switch (layout) {
    case Layout::SmallLetters:
      return small;
    case Layout::Numbers:
      return numbers;
    default:
      return capitals;
  }
}

const char* KeyboardController::Name(Layout layout) {
  switch (layout) {
    case Layout::SmallLetters:
      return "small";
    case Layout::Numbers:
      return "numbers";
    default:
      return "capitals";
  }
}

// Records the layout even when a layout object is null, so layout() still reports the last one
// asked for.
void KeyboardController::Show(Layout layout) {
  layout_ = layout;
  if (capitals) capitals->SetActive(layout == Layout::Capitals);
  if (smallLetters) smallLetters->SetActive(layout == Layout::SmallLetters);
  if (numbers) numbers->SetActive(layout == Layout::Numbers);
}

void KeyboardController::PressKey(const std::string& key) { engine::TouchScreenKeyboard::Type(key); }
