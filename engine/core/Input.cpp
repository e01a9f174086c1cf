/*
 * Keeps one process-wide snapshot of keys, pointer position and typed text, which feeders write
 * and game code polls. Presses and releases set a held flag plus one-frame down and up flags. The
 * pointer is stored as the Mouse0 key, so mouse buttons, "Fire1" and the single touch are all read
 * from the same flags. EndFrame has to run after the frame's readers and before the next frame's
 * events, or a press would be seen twice or lost. Screen size and backdrop live in a separate
 * state with its own lifetime.
 */
#include "engine/core/Input.h"

#include <array>
#include <cctype>

#include "engine/core/StaticReset.h"

namespace engine {

namespace {
// Mouse0 has to stay the last enumerator: the flag arrays are sized from it and indexed without a
// range check, so a key added after it would fall outside them.
constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Mouse0) + 1;

struct InputState {
  std::array<bool, kKeyCount> held{}, down{}, up{};
  Vector2 pointer{0, 0};
  std::string typed;
};

InputState& S() {
  static InputState s;
  return s;
}

struct ScreenState {
  int width = 1080, height = 1920;
  std::optional<Color> backdrop;
};
ScreenState& Scr() {
  static ScreenState s;
  return s;
}

// Only the backdrop is dropped here; width and height keep whatever SetSize last gave them.
StaticReset reset([] {
  Input::Reset();
  Scr().backdrop.reset();
});

size_t Index(KeyCode k) { return static_cast<size_t>(k); }
bool IsPrimary(std::string_view button) { return button == "Fire1"; }
}  // namespace

bool Input::GetKey(KeyCode key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
// "Fire1" is the tap that moves the game on ("tap to continue"): the
// pointer, or Enter on the keyboard, so a child never needs the mouse.
bool Input::GetButton(std::string_view b) { return IsPrimary(b) && (GetKey(KeyCode::Mouse0) || GetKey(KeyCode::Return)); }
// Either source triggers this on its own, so Enter pressed while the pointer is already held still
// counts as a new press.
bool Input::GetButtonDown(std::string_view b) {
  return IsPrimary(b) && (GetKeyDown(KeyCode::Mouse0) || GetKeyDown(KeyCode::Return));
}
bool Input::GetButtonUp(std::string_view b) {
  return IsPrimary(b) && (GetKeyUp(KeyCode::Mouse0) || GetKeyUp(KeyCode::Return));
}
bool Input::GetMouseButton(int b) { return b == 0 && GetKey(KeyCode::Mouse0); }
bool Input::GetMouseButtonDown(int b) { return b == 0 && GetKeyDown(KeyCode::Mouse0); }
bool Input::GetMouseButtonUp(int b) { return b == 0 && GetKeyUp(KeyCode::Mouse0); }
Vector2 Input::mousePosition() { return S().pointer; }

// The release frame still counts as one touch although held is already false; without that,
// GetTouch could never report Ended.
int Input::touchCount() {
  auto& s = S();
  return (s.held[Index(KeyCode::Mouse0)] || s.up[Index(KeyCode::Mouse0)]) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  Touch t;
  if (index != 0 || touchCount() == 0) return t;
  auto& s = S();
  t.position = s.pointer;
  // On the press frame both held and down are set, so down has to be tested before the Stationary
  // fallback.
  if (s.down[Index(KeyCode::Mouse0)]) t.phase = TouchPhase::Began;
  else if (s.up[Index(KeyCode::Mouse0)]) t.phase = TouchPhase::Ended;
  else t.phase = TouchPhase::Stationary;
  return t;
}

const std::string& Input::inputString() { return S().typed; }

void Input::PressKey(KeyCode key) {
  auto& s = S();
  // Only a change from up to down sets the flag, so repeated presses of a held key give a single
  // GetKeyDown.
  if (!s.held[Index(key)]) s.down[Index(key)] = true;
  s.held[Index(key)] = true;
}

void Input::ReleaseKey(KeyCode key) {
  auto& s = S();
  // Releasing a key that was not held raises no up flag. A press and release within one frame
  // leaves both down and up set.
  if (s.held[Index(key)]) s.up[Index(key)] = true;
  s.held[Index(key)] = false;
}

void Input::AddInputString(std::string_view text) { S().typed += text; }
void Input::SetPointerPosition(Vector2 p) { S().pointer = p; }
void Input::PressPointer() { PressKey(KeyCode::Mouse0); }
void Input::ReleasePointer() { ReleaseKey(KeyCode::Mouse0); }

// Held keys and the pointer position carry over to the next frame; only the edges and typed text
// expire.
void Input::EndFrame() {
  auto& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.typed.clear();
}

void Input::Reset() { S() = InputState{}; }

std::optional<KeyCode> Input::KeyFromName(std::string_view name) {
  std::string n;
  // The cast to unsigned char is required because tolower is undefined for negative char values.
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n.size() == 1) {
    char c = n[0];
    // Relies on the letters being consecutive in KeyCode: "c" gives A + 2, which is C. The digits
    // work the same way from Alpha0.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(Index(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(Index(KeyCode::Alpha0) + (c - '0'));
    KeyCode k = KeyForCharacter(n);
    if (k != KeyCode::None) return k;
    return std::nullopt;
  }
  static const std::pair<const char*, KeyCode> names[] = {
      {"space", KeyCode::Space},         {"escape", KeyCode::Escape},     {"period", KeyCode::Period},
      {"comma", KeyCode::Comma},         {"return", KeyCode::Return},     {"enter", KeyCode::Return},
      {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},           {"minus", KeyCode::Minus},
      {"quote", KeyCode::Quote},         {"up", KeyCode::UpArrow},        {"down", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},      {"right", KeyCode::RightArrow},  {"f11", KeyCode::F11},
  };
  for (const auto& [k, v] : names) {
    if (n == k) return v;
  }
  return std::nullopt;
}

KeyCode Input::KeyForCharacter(std::string_view ch) {
  // A character that takes several bytes in UTF-8 fails this size test and maps to no key.
  if (ch.size() != 1) return KeyCode::None;
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch[0])));
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(Index(KeyCode::A) + (c - 'a'));
  if (c >= '0' && c <= '9') return static_cast<KeyCode>(Index(KeyCode::Alpha0) + (c - '0'));
  switch (c) {
    case ' ': return KeyCode::Space;
    case '.': return KeyCode::Period;
    case ',': return KeyCode::Comma;
    case '-': return KeyCode::Minus;
    case '\'': return KeyCode::Quote;
    default: return KeyCode::None;
  }
}

int Screen::width() { return Scr().width; }
int Screen::height() { return Scr().height; }
std::optional<Color> Screen::backdrop() { return Scr().backdrop; }
void Screen::SetBackdrop(std::optional<Color> colour) { Scr().backdrop = colour; }
void Screen::SetSize(int w, int h) {
  Scr().width = w;
  Scr().height = h;
}

}  // namespace engine
