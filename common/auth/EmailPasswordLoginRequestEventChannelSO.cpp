/*
 * Hands an e-mail login request to the channel's listeners; one raised while nobody listens is
 * dropped, not replayed to a later listener.
 */
#include "common/auth/EmailPasswordLoginRequestEventChannelSO.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void EmailPasswordLoginRequestEventChannelSO::RaiseEvent(const AuthEmailPasswordData& payload) {
  if (OnLoginRequested.ListenerCount() == 0) {
    engine::Log::Warning("A login request was raised but not invoked.");
    return;
  }
  OnLoginRequested.Invoke(payload);
}

}  // namespace Orvane::Common::Authentication
