/*
 * Hands a password reset request to the listeners of OnResetPasswordRequested; with none
 * registered it logs a warning and drops the request, which is not repeated later.
 */
#include "common/auth/ResetPasswordRequestEventChannelSO.h"

#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void ResetPasswordRequestEventChannelSO::RaiseEvent(const AuthResetPasswordPasswordData& payload) {
  if (OnResetPasswordRequested.ListenerCount() == 0) {
    engine::Log::Warning("A reset password request was raised but not invoked.");
    return;
  }
  OnResetPasswordRequested.Invoke(payload);
}

}  // namespace Orvane::Common::Authentication
