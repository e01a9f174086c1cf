#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace Orvane::Common::Authentication {
class InvalidRegistrationDataEventChannelSO;
class ParseRegisterInputAndRaiseRegisterEvent;
struct RegistrationInputValidationResult;
}  // namespace Orvane::Common::Authentication

namespace Orvane::Common::UI {

// The sign-up screen: name, user name, age, the parent's e-mail and a
// password, checked in that order before a grown-up confirms and the
// registration goes to "auth-signup". The app controller reports the
// outcome; a refusal (a taken user name) keeps this screen.
//
// Shown: fields emptied, listening on the registration invalid-data channel.
// Hidden: the password is cleared.
class SignUpUI : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::InputField> nameInput;
  engine::Ref<engine::InputField> usernameInput;
  engine::Ref<engine::InputField> emailInput;
  engine::Ref<engine::InputField> passwordInput;
  engine::Ref<engine::InputField> ageInput;
  engine::Ref<Orvane::Common::Authentication::ParseRegisterInputAndRaiseRegisterEvent>
      parseRegisterInputAndRaiseRegisterEvent;
  std::shared_ptr<Orvane::Common::Authentication::InvalidRegistrationDataEventChannelSO> invalidRegisterChannel;
  engine::Color errorColor{1, 0.7f, 0.7f, 1};
  engine::Ref<engine::Text> messageText;
  engine::GameObject* signInScreen = nullptr;

  void OnSignUpButtonPress();
  void OnSignInButtonPress();
  void Back();

  // The checks of the button, in order; false (with the field marked and
  // the popup shown) at the first that fails.
  bool CheckFields();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Register();
  void OnInvalidRegistration(const Orvane::Common::Authentication::RegistrationInputValidationResult& result);
  void Refuse(engine::InputField* field, const std::string& title, const std::string& message);
};

}  // namespace Orvane::Common::UI
