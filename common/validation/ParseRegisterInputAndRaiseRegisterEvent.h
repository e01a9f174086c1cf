#pragma once
#include <memory>

#include "common/auth/RegisterRequestEventChannelSO.h"
#include "common/validation/AuthenticationRegistrationValidator.h"
#include "common/validation/InvalidRegistrationDataEventChannelSO.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"

namespace Orvane::Common::Authentication {

// The registration button: reads and checks the five fields, then raises
// the registration or tells the screen what is wrong.
class ParseRegisterInputAndRaiseRegisterEvent : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::InputField> emailField;
  engine::Ref<engine::InputField> passwordField;
  engine::Ref<engine::InputField> usernameEmailField;  // the user name
  engine::Ref<engine::InputField> nameField;
  engine::Ref<engine::InputField> ageField;
  std::shared_ptr<InvalidRegistrationDataEventChannelSO> invalidDataChannel;
  std::shared_ptr<RegisterRequestEventChannelSO> registerRequestEventChannel;
  AuthenticationRegistrationValidator authDataValidator;

  void ParseRegisterDataAndRaiseEvent();
};

}  // namespace Orvane::Common::Authentication
