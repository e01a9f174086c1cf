#pragma once
#include "common/auth/AuthEmailPasswordData.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// A request channel: raised by an input screen, heard by one receiver.
class EmailPasswordLoginRequestEventChannelSO {
 public:
  engine::Event<const AuthEmailPasswordData&> OnLoginRequested;

  // Calls every listener; with none, logs a warning and nothing is sent.
  void RaiseEvent(const AuthEmailPasswordData& payload);
};

}  // namespace Orvane::Common::Authentication
