/*
 * Turns a button press into a deletion request on the channel, with a default-built form; without
 * a channel it logs a warning.
 */
#include "common/auth/DeleteUserAndRaiseEvent.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void DeleteUserAndRaiseEvent::DeleteUser() {
  if (!deleteUserRequestEventChannel) {
    engine::Log::Warning("A delete request was raised but not invoked.");
    return;
  }
  deleteUserRequestEventChannel->RaiseEvent(AuthDeleteUserNetworkFormData{});
}

}  // namespace Orvane::Common::Authentication
