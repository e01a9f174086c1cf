#pragma once
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace Orvane::Common::API {
class NetworkError;
}

namespace Orvane::Common::Authentication {
class InvalidRegistrationDataEventChannelSO;
class RegisterRequestReceiver;
struct RegisterReturnData;
struct RegistrationInputValidationResult;
}  // namespace Orvane::Common::Authentication

namespace Orvane::Common::UI {

class ParseRegister;

// The first-time flow's account screen: user name, age, the parent's
// e-mail, a password and a friend's referral code, with the problems shown
// under the fields. A grown-up confirms, then the registration goes to
// "v3-sign-up". The screen moves on only when the service accepted the
// registration; a refusal keeps it, with the service's message.
//
// Shown: fields and errors cleared, listening on the registration receiver
// and the invalid-data channel. Hidden: the password cleared, detached.
class CreateAccountUI : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::InputField> usernameInput;
  engine::Ref<engine::InputField> ageInput;
  engine::Ref<engine::InputField> emailInput;
  engine::Ref<engine::InputField> passwordInput;
  engine::Ref<engine::InputField> referralInput;
  engine::Ref<engine::Button> submitButton;
  engine::Ref<engine::Text> usernameErrorText;
  engine::Ref<engine::Text> ageErrorText;
  engine::Ref<engine::Text> emailErrorText;
  engine::Ref<engine::Text> passwordErrorText;
  engine::Ref<engine::Text> referralErrorText;
  engine::Ref<engine::Text> usernameText;  // a label on the next screen
  engine::Ref<Orvane::Common::Authentication::RegisterRequestReceiver> registerRequestReceiver;
  std::shared_ptr<Orvane::Common::Authentication::InvalidRegistrationDataEventChannelSO> invalidRegisterChannel;
  engine::Ref<ParseRegister> parseRegister;
  engine::GameObject* nextScreen = nullptr;

  void OnSubmit();
  void OnTextChange();
  void Back();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Register();
  void ClearErrors();
  void ShowError(const engine::Ref<engine::Text>& text, const std::string& message);
  void OnRegistered(const Orvane::Common::Authentication::RegisterReturnData& answer);
  void OnRegisterFailed(const Orvane::Common::API::NetworkError& error);
  void OnInvalidData(const Orvane::Common::Authentication::RegistrationInputValidationResult& result);
};

}  // namespace Orvane::Common::UI
