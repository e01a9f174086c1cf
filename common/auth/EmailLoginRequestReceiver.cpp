/*
 * Sends each e-mail login raised on the channel to the login service and re-raises what comes
 * back. Awake supplies the service if none was set, and requests are heard between OnEnable and
 * OnDisable.
 */
#include "common/auth/EmailLoginRequestReceiver.h"

#include "common/auth/HTTPEmailLoginHandler.h"
#include "common/auth/LoginAnswer.h"
#include "common/auth/UserAuthenticationToken.h"

namespace Orvane::Common::Authentication {

void EmailLoginRequestReceiver::Awake() {
  if (!loginService) loginService = std::make_unique<HTTPEmailLoginHandler>(this, apiData);
}

void EmailLoginRequestReceiver::OnEnable() {
  if (loginRequestEventChannel) {
    loginRequestEventChannel->OnLoginRequested.AddListener(
        this, [this](const AuthEmailPasswordData& data) { OnLoginRequested(data); });
  }
}

void EmailLoginRequestReceiver::OnDisable() {
  if (loginRequestEventChannel) loginRequestEventChannel->OnLoginRequested.RemoveListener(this);
}

void EmailLoginRequestReceiver::OnLoginRequested(const AuthEmailPasswordData& data) {
  // Without apiData the game name goes out as an empty text.
  loginService->Login(
      apiData ? apiData->GameName : std::string(), data.email, data.password,
      [this](const LoginReturnData& response) {
        // The token is stored before the event is raised. An acceptance that lacks a token arrives
        // here with `error` set, so listeners must check that flag.
        OnLoginSuccessfullEvent.Invoke(LoginAnswer::StoreRegistered(response, authenticationToken.get()));
      },
      [this](const Orvane::Common::API::NetworkError& error) { OnLoginFailEvent.Invoke(error); });
}

}  // namespace Orvane::Common::Authentication
