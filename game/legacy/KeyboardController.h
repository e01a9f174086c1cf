#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

// The legacy race's on-screen keyboard: three layouts (capitals, small
// letters, numbers), one shown at a time. A key types its character into
// the system keyboard, as a hardware key would.
class KeyboardController : public engine::MonoBehaviour {
 public:
  enum class Layout { Capitals, SmallLetters, Numbers };
  engine::GameObject* capitals = nullptr;
  engine::GameObject* smallLetters = nullptr;
  engine::GameObject* numbers = nullptr;

  static const std::vector<std::string>& Keys(Layout layout);
  static const char* Name(Layout layout);

  Layout layout() const { return layout_; }
  void ShowCapitals() { Show(Layout::Capitals); }
  void ShowSmallLetters() { Show(Layout::SmallLetters); }
  void ShowNumbers() { Show(Layout::Numbers); }
  void Show(Layout layout);
  void PressKey(const std::string& key);

 private:
  Layout layout_ = Layout::Capitals;
};
