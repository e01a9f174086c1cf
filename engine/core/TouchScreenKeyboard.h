#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class TouchScreenKeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress };

// The phone's system keyboard. There is one; Open returns it. Its text only
// grows by one character per key pressed and shrinks on delete, and it is
// never cleared by typing; on the desktop, typed text feeds it. When a UI
// input field has the keyboard focus, typing goes to the field instead and
// this text does not change.
class TouchScreenKeyboard {
 public:
  enum class Status { Visible, Done, Canceled, LostFocus };

  struct Options {
    TouchScreenKeyboardType type = TouchScreenKeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
  };

  static TouchScreenKeyboard* Open(const std::string& text, const Options& options);
  static TouchScreenKeyboard* Open(const std::string& text) { return Open(text, Options{}); }
  static TouchScreenKeyboard* instance();
  // The keyboard's own input line is hidden (the race shows the sentence instead).
  static bool hideInput;
  static bool isSupported() { return true; }
  static bool visible();
  // The area the keyboard covers, in screen pixels (zero when hidden).
  static Rect area();

  std::string text;
  bool active = false;
  Status status = Status::Visible;
  Options options;

  // Feeding (the window's text input, the script runner). Typing returns
  // true when the text went to the keyboard (false when a focused field took
  // it or the keyboard is closed).
  static bool Type(std::string_view characters);
  static bool DeleteLast();
  static void Close();
  // A focused input field claims typed text; returns true when it took it.
  // isDelete is set for a delete key.
  using FocusSink = std::function<bool(std::string_view text, bool isDelete)>;
  static void SetFocusSink(FocusSink sink);
  static void Reset();
};

}  // namespace engine
