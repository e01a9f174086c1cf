#include "ui/shell/PopupUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/shell/iOSBackHandler.h"

namespace Orvane::Common::UI {

void PopupUI::ShowMessage(const std::string& title, const std::string& message, const std::string& okText,
                          const std::string& cancelText, std::function<void(bool)> callback) {
  if (titleText) titleText->text = title;
  if (messageText) messageText->text = message;
  if (okButtonText) okButtonText->text = okText;
  if (cancelButtonText) cancelButtonText->text = cancelText;
  if (cancelButton) cancelButton->SetActive(!cancelText.empty());
  // A pending answer is dropped unheard: the newer question replaces it.
  action = std::move(callback);
  gameObject()->SetActive(true);
}

void PopupUI::OnOkButtonPress() { Close(true); }

void PopupUI::OnCancelButtonPress() { Close(false); }

void PopupUI::Close(bool answer) {
  gameObject()->SetActive(false);
  // Taken out first: the callback may show the popup again with a new one.
  auto pending = std::move(action);
  action = nullptr;
  if (pending) pending(answer);
}

bool PopupUI::isShown() const { return gameObject()->activeInHierarchy(); }

void PopupUI::Update() {
  if (iOSBackHandler::BackPressed()) OnCancelButtonPress();
}

}  // namespace Orvane::Common::UI
