/*
 * Reads the registration form into one data object, validates it, and raises either the request
 * with that data or the invalid-data event with the verdicts. A channel that is not set gives a
 * warning instead.
 */
#include "common/validation/ParseRegisterInputAndRaiseRegisterEvent.h"

#include "common/validation/InputText.h"
#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void ParseRegisterInputAndRaiseRegisterEvent::ParseRegisterDataAndRaiseEvent() {
  AuthRegisterNetworkFormData data;
  data.email = InputText::Read(emailField.get());
  data.password = InputText::Read(passwordField.get());
  data.username = InputText::Read(usernameEmailField.get());
  data.name = InputText::Read(nameField.get());
  // Text that is not a number becomes 0, which fails the age check, so it is reported as an
  // invalid age.
  data.age = InputText::ParseAge(InputText::Read(ageField.get()));
  // The receiver fills in the game name; no referral code or reward here.
  const RegistrationInputValidationResult result = authDataValidator.Validate(data);
  if (result.IsValid()) {
    if (registerRequestEventChannel) {
      registerRequestEventChannel->RaiseEvent(data);
    } else {
      engine::Log::Warning("A register request was raised but not invoked.");
    }
  } else if (invalidDataChannel) {
    invalidDataChannel->RaiseEvent(result);
  } else {
    engine::Log::Warning("A void event was raised but not invoked.");
  }
}

}  // namespace Orvane::Common::Authentication
