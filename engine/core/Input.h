#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Escape, Period, Comma, Return, Backspace, Tab, Minus, Quote,
  UpArrow, DownArrow, LeftArrow, RightArrow, F11, Mouse0,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  TouchPhase phase = TouchPhase::Began;
};

// Hardware keys, the primary pointer ("Fire1", mouse button 0) and touches,
// as of the current frame. The window or the script runner feeds events in
// before a frame; the World clears the frame's down/up flags at its end.
// Pointer positions are screen pixels with the origin at the bottom left.
class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // "Fire1" is the primary pointer.
  static bool GetButton(std::string_view button);
  static bool GetButtonDown(std::string_view button);
  static bool GetButtonUp(std::string_view button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  // Text typed on a hardware keyboard in this frame.
  static const std::string& inputString();

  // Feeding
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  static void AddInputString(std::string_view text);
  static void SetPointerPosition(Vector2 screenPosition);
  static void PressPointer();
  static void ReleasePointer();
  static void EndFrame();
  static void Reset();

  // "space", "escape", "period", "x", "7", ... ; nullopt for an unknown name.
  static std::optional<KeyCode> KeyFromName(std::string_view name);
  // The key a typed character is on, if any ("a" → A, " " → Space, "." → Period).
  static KeyCode KeyForCharacter(std::string_view character);
};

// The screen the game draws to: the phone layout's 1080 × 1920 when headless,
// the window's pixels when windowed.
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
  // The colour of the window's bars beside the frame while the game shows a
  // backdrop of its own (the start-up's, from the first frame to the menu);
  // none: the scene's own colour.
  static std::optional<Color> backdrop();
  static void SetBackdrop(std::optional<Color> colour);
};

}  // namespace engine
