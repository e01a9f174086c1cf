#pragma once
#include "common/auth/AuthDeleteUserNetworkFormData.h"
#include "engine/core/Event.h"

namespace Orvane::Common::Authentication {

// A request channel: raised by an input screen, heard by one receiver.
class DeleteUserRequestEventChannelSO {
 public:
  engine::Event<const AuthDeleteUserNetworkFormData&> OnEvent;

  // Calls every listener; with none, logs a warning and nothing is sent.
  void RaiseEvent(const AuthDeleteUserNetworkFormData& payload);
};

}  // namespace Orvane::Common::Authentication
