/*
 * Keeps one shared keyboard and routes each typed character or delete to a single receiver. The
 * focus sink is asked first, even when no keyboard is open; only if it declines does a visible
 * keyboard change its text. Closing keeps the object and its text readable, while Reset discards
 * both along with the sink.
 */
#include "engine/core/TouchScreenKeyboard.h"

#include "engine/core/Input.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Text.h"

namespace engine {

bool TouchScreenKeyboard::hideInput = false;

namespace {
struct KeyboardState {
  TouchScreenKeyboard keyboard;
  bool opened = false;
  TouchScreenKeyboard::FocusSink sink;
};
KeyboardState& S() {
  static KeyboardState s;
  return s;
}
StaticReset reset([] { TouchScreenKeyboard::Reset(); });
}  // namespace

TouchScreenKeyboard* TouchScreenKeyboard::Open(const std::string& text, const Options& options) {
  auto& s = S();
  s.opened = true;
  // Reopening overwrites the same object, so pointers from an earlier Open see the new text and
  // options.
  s.keyboard.text = text;
  s.keyboard.options = options;
  s.keyboard.active = true;
  s.keyboard.status = Status::Visible;
  return &s.keyboard;
}

// Stays non-null after Close, so callers can still read the final text and the Done status.
TouchScreenKeyboard* TouchScreenKeyboard::instance() { return S().opened ? &S().keyboard : nullptr; }

bool TouchScreenKeyboard::visible() { return S().opened && S().keyboard.active; }

Rect TouchScreenKeyboard::area() {
  if (!visible()) return {};
  // A phone keyboard covers about the lower third of the portrait screen.
  float h = static_cast<float>(Screen::height()) * 0.36f;
  return {0, 0, static_cast<float>(Screen::width()), h};
}

bool TouchScreenKeyboard::Type(std::string_view characters) {
  auto& s = S();
  if (s.sink && s.sink(characters, false)) return false;
  if (!visible()) return false;
  s.keyboard.text += characters;
  return true;
}

bool TouchScreenKeyboard::DeleteLast() {
  auto& s = S();
  if (s.sink && s.sink({}, true)) return false;
  if (!visible()) return false;
  // Drops a whole code point: deleting "é" removes both of its UTF-8 bytes.
  s.keyboard.text = text::DropLast(s.keyboard.text);
  return true;
}

void TouchScreenKeyboard::Close() {
  auto& s = S();
  if (!s.opened) return;
  s.keyboard.active = false;
  s.keyboard.status = Status::Done;
}

void TouchScreenKeyboard::SetFocusSink(FocusSink sink) { S().sink = std::move(sink); }

void TouchScreenKeyboard::Reset() {
  S() = KeyboardState{};
  hideInput = false;
}

}  // namespace engine
