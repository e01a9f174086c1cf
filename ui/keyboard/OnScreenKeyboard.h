#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"
#include "ui/keyboard/KeyboardLayout.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Transform;
}  // namespace engine
class KeyboardKey;

// The picture of a keyboard in the typing panel, as typing tutors for
// children show it: the key of the next letter lights up, a wrong key turns
// red for a moment, and every key can be pressed with the mouse or a finger.
// A pressed key types into the system keyboard exactly as a physical key does
// (key down for a frame, the character into the typed text), so the race
// judges it by its own rules; the keyboard only watches the verdict.
class OnScreenKeyboard : public engine::MonoBehaviour {
 public:
  // The character the game waits for, in lower case; empty while no key is
  // awaited (the countdown, the finish).
  std::function<std::string()> nextLetter;
  KeyboardLayout layout = KeyboardLayout::Qwerty;  // the picture drawn
  float wrongSeconds = 0.4f;
  engine::AudioSource* audio = nullptr;
  std::shared_ptr<engine::AudioClip> rightClip;
  std::shared_ptr<engine::AudioClip> wrongClip;

  static constexpr engine::Color kKeyColor{0.97f, 0.97f, 0.99f, 1};
  static constexpr engine::Color kNextColor{1.0f, 0.82f, 0.18f, 1};
  // A light red, so the dark letter on it still reads at 4.5 : 1.
  static constexpr engine::Color kWrongColor{1.0f, 0.45f, 0.42f, 1};

  // Fills `panel` (stretched to it) with the keys in `layout` (the player's
  // choice unless given) and returns the keyboard.
  static OnScreenKeyboard* Build(engine::Transform* panel, std::function<std::string()> nextLetter,
                                 KeyboardLayout layout = keyboard_layout::Chosen());

  // What a key does when pressed: the character typed as by a physical key.
  void Press(const std::string& character);
  // The key that types `character` (case does not matter), or null.
  KeyboardKey* KeyFor(const std::string& character) const;
  const std::vector<KeyboardKey*>& keys() const { return keys_; }
  // The key lit as the next one, or null.
  KeyboardKey* litKey() const { return lit_; }
  // Whether the game's rule would take `typed` for `expected` (lower case).
  static bool Matches(const std::string& typed, const std::string& expected);

  void OnEnable() override;
  void Update() override;
  void OnGUI() override;
  void OnDisable() override;

 private:
  void Watch();
  void Paint();
  void Play(const std::shared_ptr<engine::AudioClip>& clip);
  void ReleaseHeldKeys();

  struct Held {
    engine::KeyCode key;
    unsigned long long frame;
  };
  std::vector<KeyboardKey*> keys_;
  std::vector<Held> held_;
  KeyboardKey* lit_ = nullptr;
  KeyboardKey* wrong_ = nullptr;
  double wrongUntil_ = -1;
  std::string expected_;
  std::string litFor_;  // the letter lit_ was found for
  size_t seenLength_ = 0;
};
