/*
 * Listens on the invalid-login channel between OnEnable and OnDisable and logs what failed. Report
 * is static, so this serves only as the key for removing the listener.
 */
#include "common/validation/DemoLoginValidationFeedback.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void DemoLoginValidationFeedback::OnEnable() {
  if (eventChannel) eventChannel->OnEvent.AddListener(this, &DemoLoginValidationFeedback::Report);
}

void DemoLoginValidationFeedback::OnDisable() {
  if (eventChannel) eventChannel->OnEvent.RemoveListener(this);
}

void DemoLoginValidationFeedback::Report(const LoginInputValidationResult& result) {
  // Either one is enough to log in, so a single failure is not reported.
  if (!result.isEmailValid && !result.isUsernameValid) engine::Log::Info("Login: Username/email invalid");
  if (!result.isPasswordValid) engine::Log::Info("Login: Password invalid");
  if (result.IsValid()) engine::Log::Warning("Login validation feedback received valid data");
}

}  // namespace Orvane::Common::Authentication
