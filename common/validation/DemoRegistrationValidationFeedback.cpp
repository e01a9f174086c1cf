/*
 * Listens on the invalid-registration channel between OnEnable and OnDisable and logs a line for
 * each field that failed. Set the channel before enabling and keep it until disabling, as the
 * listener is removed from whichever channel is set then.
 */
#include "common/validation/DemoRegistrationValidationFeedback.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void DemoRegistrationValidationFeedback::OnEnable() {
  if (eventChannel) eventChannel->OnEvent.AddListener(this, &DemoRegistrationValidationFeedback::Report);
}

void DemoRegistrationValidationFeedback::OnDisable() {
  if (eventChannel) eventChannel->OnEvent.RemoveListener(this);
}

void DemoRegistrationValidationFeedback::Report(const RegistrationInputValidationResult& result) {
  if (result.IsValid()) engine::Log::Warning("Register Validation feedback received valid data");
  // Independent checks, not an else chain, so several lines may come from one event.
  if (!result.isEmailValid) engine::Log::Info("Registration: Email invalid");
  if (!result.isUsernameValid) engine::Log::Info("Registration: Username invalid");
  if (!result.isPasswordValid) engine::Log::Info("Registration: Password invalid");
  if (!result.isNameValid) engine::Log::Info("Registration: Name invalid");
  if (!result.isAgeValid) engine::Log::Info("Registration: Age invalid");
}

}  // namespace Orvane::Common::Authentication
