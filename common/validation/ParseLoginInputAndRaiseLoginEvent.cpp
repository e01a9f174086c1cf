/*
 * Reads the login form, validates it and raises exactly one of three events: e-mail login, user
 * name login or invalid data. If the chosen channel is not set, a warning is logged instead.
 */
#include "common/validation/ParseLoginInputAndRaiseLoginEvent.h"

#include "common/validation/InputText.h"
#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void ParseLoginInputAndRaiseLoginEvent::ParseLoginDataAndRaiseEvent() {
  const std::string text = InputText::Read(usernameEmailField.get());
  const std::string password = InputText::Read(passwordField.get());
  // The one text is tested as both e-mail address and user name, since the player may enter
  // either.
  const LoginInputValidationResult result = loginValidator.Validate(AuthLoginData{text, text, password});
  if (result.isPasswordValid && result.isEmailValid) {
    if (emailLoginRequestEventChannel) {
      emailLoginRequestEventChannel->RaiseEvent(AuthEmailPasswordData{text, password});
    } else {
      engine::Log::Warning("A login request was raised but not invoked.");
    }
  } else if (result.isPasswordValid && result.isUsernameValid) {
    if (usernameLoginRequestEventChannel) {
      usernameLoginRequestEventChannel->RaiseEvent(AuthUsernamePasswordData{text, password});
    } else {
      engine::Log::Warning("A login request was raised but not invoked.");
    }
  } else if (invalidLoginDataChannel) {
    // Reached when the password fails or the text is neither; the result tells listeners which.
    invalidLoginDataChannel->RaiseEvent(result);
  } else {
    engine::Log::Warning("A void event was raised but not invoked.");
  }
}

}  // namespace Orvane::Common::Authentication
