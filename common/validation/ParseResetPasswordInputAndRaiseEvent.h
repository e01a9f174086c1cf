/*
 * Ties the e-mail field, its validator and two outgoing channels together for the reset-password
 * screen. Each press leads to one channel at most.
 */
#pragma once
#include <memory>

#include "common/auth/ResetPasswordRequestEventChannelSO.h"
#include "common/validation/AuthenticationResetPasswordValidator.h"
#include "common/validation/InvalidResetPasswordDataEventChannelSO.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"

namespace Orvane::Common::Authentication {

// The reset button: a valid e-mail address raises the reset request.
class ParseResetPasswordInputAndRaiseEvent : public engine::MonoBehaviour {
 public:
  // When not set, it reads as "", which fails validation.
  engine::Ref<engine::InputField> emailField;
  // Either channel may be null; its event is then only logged as a warning.
  std::shared_ptr<InvalidResetPasswordDataEventChannelSO> invalidResetPasswordDataChannel;
  std::shared_ptr<ResetPasswordRequestEventChannelSO> resetPasswordRequestEventChannel;
  AuthenticationResetPasswordValidator resetPasswordValidator;

  void ParseResetPasswordDataAndRaiseEvent();
};

}  // namespace Orvane::Common::Authentication
