/*
 * Forwards a raised reset request to the reset service and its outcome to one of two events. The
 * service has to exist before a request arrives, which Awake sees to.
 */
#include "common/auth/ResetPasswordRequestReceiver.h"

#include "common/auth/HTTPResetPasswordHandler.h"

namespace Orvane::Common::Authentication {

void ResetPasswordRequestReceiver::Awake() {
  if (!resetPasswordService) resetPasswordService = std::make_unique<HTTPResetPasswordHandler>(this, apiData);
}

void ResetPasswordRequestReceiver::OnEnable() {
  if (resetPasswordRequestEventChannel) {
    resetPasswordRequestEventChannel->OnResetPasswordRequested.AddListener(
        this, [this](const AuthResetPasswordPasswordData& data) { OnResetPasswordRequested(data); });
  }
}

void ResetPasswordRequestReceiver::OnDisable() {
  // The pointer given to AddListener is the key for the removal, so both calls must pass the same
  // one.
  if (resetPasswordRequestEventChannel) resetPasswordRequestEventChannel->OnResetPasswordRequested.RemoveListener(this);
}

void ResetPasswordRequestReceiver::OnResetPasswordRequested(const AuthResetPasswordPasswordData& data) {
  // Needs no sign-in, unlike a registration: the email address is all that is taken from the
  // request.
  resetPasswordService->ResetPassword(
      data.email, [this](const ResetPasswordReturnData& response) { OnResetPasswordSuccessfullEvent.Invoke(response); },
      [this](const Orvane::Common::API::NetworkError& error) { OnResetPasswordFailEvent.Invoke(error); });
}

}  // namespace Orvane::Common::Authentication
