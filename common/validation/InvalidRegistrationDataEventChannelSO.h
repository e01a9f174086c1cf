#pragma once
#include "common/validation/RegistrationInputValidationResult.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// Raised by an input screen when what the player typed is not valid.
class InvalidRegistrationDataEventChannelSO {
 public:
  engine::Event<const RegistrationInputValidationResult&> OnEvent;

  // Calls every listener; with none, logs a warning.
  void RaiseEvent(const RegistrationInputValidationResult& result);
};

}  // namespace Orvane::Common::Authentication
