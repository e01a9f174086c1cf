/*
 * Hands a deletion request to the channel's listeners; one raised while nobody listens is dropped,
 * not kept for a later listener.
 */
#include "common/auth/DeleteUserRequestEventChannelSO.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void DeleteUserRequestEventChannelSO::RaiseEvent(const AuthDeleteUserNetworkFormData& payload) {
  if (OnEvent.ListenerCount() == 0) {
    engine::Log::Warning("A delete request was raised but not invoked.");
    return;
  }
  OnEvent.Invoke(payload);
}

}  // namespace Orvane::Common::Authentication
