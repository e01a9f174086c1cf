#pragma once
#include "common/auth/AuthRegisterNetworkFormData.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// A request channel: raised by an input screen, heard by one receiver.
class RegisterRequestEventChannelSO {
 public:
  engine::Event<const AuthRegisterNetworkFormData&> OnEvent;

  // Calls every listener; with none, logs a warning and nothing is sent.
  void RaiseEvent(const AuthRegisterNetworkFormData& payload);
};

}  // namespace Orvane::Common::Authentication
