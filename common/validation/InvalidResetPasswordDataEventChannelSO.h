#pragma once
#include "common/validation/ResetPasswordInputValidationResult.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// Raised by an input screen when what the player typed is not valid.
class InvalidResetPasswordDataEventChannelSO {
 public:
  engine::Event<const ResetPasswordInputValidationResult&> OnEvent;

  // Calls every listener; with none, logs a warning.
  void RaiseEvent(const ResetPasswordInputValidationResult& result);
};

}  // namespace Orvane::Common::Authentication
