#pragma once
#include <memory>

#include "common/validation/AuthenticationRegistrationValidator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace Orvane::Common::Authentication {
class InvalidRegistrationDataEventChannelSO;
class RegisterRequestEventChannelSO;
}  // namespace Orvane::Common::Authentication

namespace Orvane::Common::UI {

// The create-account screen's registration parser: like the sign-up
// screen's, with the friend's referral code and the first-week reward the
// child chose. An age that is not a number reads as 1 (never valid).
class ParseRegister : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::InputField> emailField;
  engine::Ref<engine::InputField> passwordField;
  engine::Ref<engine::InputField> usernameEmailField;  // the user name
  engine::Ref<engine::InputField> nameField;
  engine::Ref<engine::InputField> ageField;
  engine::Ref<engine::InputField> referralField;
  engine::Ref<engine::Text> onboarding_rewardText;
  std::shared_ptr<Orvane::Common::Authentication::InvalidRegistrationDataEventChannelSO> invalidDataChannel;
  std::shared_ptr<Orvane::Common::Authentication::RegisterRequestEventChannelSO> registerRequestEventChannel;
  Orvane::Common::Authentication::AuthenticationRegistrationValidator authDataValidator;

  void ParseRegisterDataAndRaiseEvent();
};

}  // namespace Orvane::Common::UI
