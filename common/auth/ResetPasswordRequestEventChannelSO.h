#pragma once
#include "common/auth/AuthResetPasswordPasswordData.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// A request channel: raised by an input screen, heard by one receiver.
class ResetPasswordRequestEventChannelSO {
 public:
  engine::Event<const AuthResetPasswordPasswordData&> OnResetPasswordRequested;

  // Calls every listener; with none, logs a warning and nothing is sent.
  void RaiseEvent(const AuthResetPasswordPasswordData& payload);
};

}  // namespace Orvane::Common::Authentication
