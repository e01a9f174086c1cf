#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace Orvane::Common::Authentication {
class InvalidLoginDataEventChannelSO;
class ParseLoginInputAndRaiseLoginEvent;
struct LoginInputValidationResult;
}  // namespace Orvane::Common::Authentication

namespace Orvane::Common::UI {

// The sign-in screen: one field for the e-mail or user name, one for the
// password. The button does everything in one place (network check, the
// guest's warning, the waiting overlay, the login parser), so the overlay
// can never be hidden before it was shown. The app controller closes the
// overlay and reports the outcome.
//
// Shown: fields emptied, listening on the login invalid-data channel and the
// login success. Hidden: the password is cleared, the listeners detached.
class SignInUI : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::InputField> emailUsernameInput;
  engine::Ref<engine::InputField> passwordInput;
  engine::Color errorColor{1, 0.75f, 0.75f, 1};
  std::vector<engine::GameObject*> nonFTUEObjects;
  bool isFromFTUE = false;
  engine::Ref<engine::Text> messageText;
  engine::Ref<Orvane::Common::Authentication::ParseLoginInputAndRaiseLoginEvent> loginParser;
  std::shared_ptr<Orvane::Common::Authentication::InvalidLoginDataEventChannelSO> invalidLoginChannel;
  // The screens this one leads to (set by the builder).
  engine::GameObject* signUpScreen = nullptr;
  engine::GameObject* recoveryScreen = nullptr;

  void OnSignInButtonPress();
  void OnSignUpButtonPress();
  void OnForgotPasswordButtonPress();
  void Back();
  void ShowSignInUIFromFTUE();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void SignIn();
  void OnInvalidLogin(const Orvane::Common::Authentication::LoginInputValidationResult& result);
  void OnLoginSucceeded();
};

}  // namespace Orvane::Common::UI
