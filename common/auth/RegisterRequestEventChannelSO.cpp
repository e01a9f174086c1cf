/*
 * Hands a registration request to the listeners of OnEvent; one raised before a listener is added
 * is dropped with a warning, not kept for later.
 */
#include "common/auth/RegisterRequestEventChannelSO.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void RegisterRequestEventChannelSO::RaiseEvent(const AuthRegisterNetworkFormData& payload) {
  if (OnEvent.ListenerCount() == 0) {
    engine::Log::Warning("A register request was raised but not invoked.");
    return;
  }
  OnEvent.Invoke(payload);
}

}  // namespace Orvane::Common::Authentication
