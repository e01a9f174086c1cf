#pragma once
#include <functional>
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// The app's one message popup: a title, a message, an OK button and an
// optional cancel button. The answer comes through the callback: true for OK,
// false for cancel or the back action.
class PopupUI : public engine::MonoBehaviour {
 public:
  engine::Text* titleText = nullptr;
  engine::Text* messageText = nullptr;
  engine::Text* okButtonText = nullptr;
  engine::Text* cancelButtonText = nullptr;
  engine::GameObject* okButton = nullptr;      // named "OK"
  engine::GameObject* cancelButton = nullptr;  // named "Cancel"
  std::function<void(bool)> action;

  // Sets the four texts, shows the cancel button only for a non-empty
  // cancelText, replaces a pending callback without calling it, shows the
  // popup and returns at once.
  void ShowMessage(const std::string& title, const std::string& message, const std::string& okText,
                   const std::string& cancelText, std::function<void(bool)> callback = nullptr);
  void OnOkButtonPress();
  void OnCancelButtonPress();
  bool isShown() const;

  // The back action (Escape released, or the iPhone back swipe) cancels.
  void Update() override;

 private:
  void Close(bool answer);
};

}  // namespace Orvane::Common::UI
