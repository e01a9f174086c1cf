/*
 * Reads the e-mail field, validates it, and raises either the reset request or the invalid-data
 * event; a channel that is not set gives a warning.
 */
#include "common/validation/ParseResetPasswordInputAndRaiseEvent.h"

#include "common/validation/InputText.h"
#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void ParseResetPasswordInputAndRaiseEvent::ParseResetPasswordDataAndRaiseEvent() {
  const AuthResetPasswordPasswordData data{InputText::Read(emailField.get())};
  if (resetPasswordValidator.Validate(data).IsValid()) {
    if (resetPasswordRequestEventChannel) {
      resetPasswordRequestEventChannel->RaiseEvent(data);
    } else {
      engine::Log::Warning("A reset password request was raised but not invoked.");
    }
  } else if (invalidResetPasswordDataChannel) {
    // The address is the only thing checked, so on this branch false is the whole result.
    invalidResetPasswordDataChannel->RaiseEvent(ResetPasswordInputValidationResult{false});
  } else {
    engine::Log::Warning("A void event was raised but not invoked.");
  }
}

}  // namespace Orvane::Common::Authentication
