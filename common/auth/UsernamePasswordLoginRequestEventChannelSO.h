#pragma once
#include "common/auth/AuthUsernamePasswordData.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// A request channel: raised by an input screen, heard by one receiver.
class UsernamePasswordLoginRequestEventChannelSO {
 public:
  engine::Event<const AuthUsernamePasswordData&> OnEvent;

  // Calls every listener; with none, logs a warning and nothing is sent.
  void RaiseEvent(const AuthUsernamePasswordData& payload);
};

}  // namespace Orvane::Common::Authentication
