/*
 * Hands a login request to the listeners of OnEvent; with none registered it logs a warning and
 * the request is lost, not queued.
 */
#include "common/auth/UsernamePasswordLoginRequestEventChannelSO.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void UsernamePasswordLoginRequestEventChannelSO::RaiseEvent(const AuthUsernamePasswordData& payload) {
  if (OnEvent.ListenerCount() == 0) {
    engine::Log::Warning("A login request was raised but not invoked.");
    return;
  }
  OnEvent.Invoke(payload);
}

}  // namespace Orvane::Common::Authentication
