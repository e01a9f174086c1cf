#pragma once
#include <memory>

#include "common/auth/EmailPasswordLoginRequestEventChannelSO.h"
#include "common/auth/UsernamePasswordLoginRequestEventChannelSO.h"
#include "common/validation/AuthenticationLoginValidator.h"
#include "common/validation/InvalidLoginDataEventChannelSO.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"

namespace Orvane::Common::Authentication {

// The login button: one field takes an e-mail address or a user name. A text
// that is both is sent as an e-mail address.
class ParseLoginInputAndRaiseLoginEvent : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::InputField> usernameEmailField;
  engine::Ref<engine::InputField> passwordField;
  std::shared_ptr<InvalidLoginDataEventChannelSO> invalidLoginDataChannel;
  std::shared_ptr<UsernamePasswordLoginRequestEventChannelSO> usernameLoginRequestEventChannel;
  std::shared_ptr<EmailPasswordLoginRequestEventChannelSO> emailLoginRequestEventChannel;
  AuthenticationLoginValidator loginValidator;

  void ParseLoginDataAndRaiseEvent();
};

}  // namespace Orvane::Common::Authentication
