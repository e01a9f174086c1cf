#pragma once
#include "common/validation/LoginInputValidationResult.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// Raised by an input screen when what the player typed is not valid.
class InvalidLoginDataEventChannelSO {
 public:
  engine::Event<const LoginInputValidationResult&> OnEvent;

  // Calls every listener; with none, logs a warning.
  void RaiseEvent(const LoginInputValidationResult& result);
};

}  // namespace Orvane::Common::Authentication
