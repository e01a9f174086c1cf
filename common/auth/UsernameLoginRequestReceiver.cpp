/*
 * Sends a user name and password from the login channel to the login service and reports the
 * outcome through one of two events. Awake supplies the service, and the listener is on the
 * channel only between OnEnable and OnDisable.
 */
#include "common/auth/UsernameLoginRequestReceiver.h"

#include "common/auth/HTTPUsernameLoginHandler.h"
#include "common/auth/LoginAnswer.h"
#include "common/auth/UserAuthenticationToken.h"

namespace Orvane::Common::Authentication {

void UsernameLoginRequestReceiver::Awake() {
  if (!loginService) loginService = std::make_unique<HTTPUsernameLoginHandler>(this, apiData);
}

void UsernameLoginRequestReceiver::OnEnable() {
  if (loginRequestEventChannel) {
    loginRequestEventChannel->OnEvent.AddListener(
        this, [this](const AuthUsernamePasswordData& data) { OnLoginRequested(data); });
  }
}

void UsernameLoginRequestReceiver::OnDisable() {
  if (loginRequestEventChannel) loginRequestEventChannel->OnEvent.RemoveListener(this);
}

void UsernameLoginRequestReceiver::OnLoginRequested(const AuthUsernamePasswordData& data) {
  // No earlier sign-in is needed and no header is passed, unlike a registration. A null apiData
  // gives an empty game name.
  loginService->Login(
      apiData ? apiData->GameName : std::string(), data.username, data.password,
      [this](const LoginReturnData& response) {
        // The argument is evaluated before Invoke runs, so StoreRegistered has finished when
        // listeners are called, and they get its result instead of the raw response.
        OnLoginSuccessfullEvent.Invoke(LoginAnswer::StoreRegistered(response, authenticationToken.get()));
      },
      [this](const Orvane::Common::API::NetworkError& error) { OnLoginFailEvent.Invoke(error); });
}

}  // namespace Orvane::Common::Authentication
