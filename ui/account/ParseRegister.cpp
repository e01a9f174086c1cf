/*
 * Gathers the form's fields into one registration record, validates it and raises exactly one of
 * two events: the request when the record is valid, the validation result when it is not. If the
 * channel needed is unset, a warning is logged and nobody is told.
 */
#include "ui/account/ParseRegister.h"

#include <cctype>

#include "common/auth/AuthRegisterNetworkFormData.h"
#include "common/auth/RegisterRequestEventChannelSO.h"
#include "common/validation/InputText.h"
#include "common/validation/InvalidRegistrationDataEventChannelSO.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace Orvane::Common::UI {

using namespace Orvane::Common::Authentication;

namespace {
// Accepts one optional sign followed by digits only. "12" and "-5" pass; "", "+" and "12a" do not.
bool IsNumber(const std::string& text) {
  size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (text.size() == start) return false;
  for (size_t i = start; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}
}  // namespace

void ParseRegister::ParseRegisterDataAndRaiseEvent() {
  AuthRegisterNetworkFormData data;
  data.email = InputText::Read(emailField.get());
  data.password = InputText::Read(passwordField.get());
  data.username = InputText::Read(usernameEmailField.get());
  data.name = InputText::Read(nameField.get());
  const std::string age = InputText::Read(ageField.get());
  // The test comes first so that ParseAge only sees number text: "12a" becomes 1 without being
  // parsed.
  data.age = IsNumber(age) ? InputText::ParseAge(age) : 1;
  data.referral_code = InputText::Read(referralField.get());
  // Without a reward text the field keeps its default.
  if (auto* reward = onboarding_rewardText.get()) data.onboarding_reward = InputText::Trim(reward->text);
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

}  // namespace Orvane::Common::UI
