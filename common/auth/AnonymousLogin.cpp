#include "common/auth/AnonymousLogin.h"

#include "common/auth/HTTPAnonymousLoginHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void AnonymousLogin::AnonymousSignIn(std::function<void()> callback) {
  onLogin = std::move(callback);
  loginAuthentication = std::make_unique<HTTPAnonymousLoginHandler>(this, apiData);
  if (auto* holder = authenticationToken.get(); holder && holder->IsUserLoggedIn()) return;
  loginAuthentication->Login(
      apiData ? apiData->GameName : std::string(),
      [this](const LoginReturnData& response) {
        if (response.error) return;
        engine::Log::Info("Anonymous Login successful");
        AuthenticationToken token = response.data;
        token.isRegisteredUser = false;
        if (auto* holder = authenticationToken.get()) holder->Store(token);
        if (onLogin) onLogin();
      },
      [](const Orvane::Common::API::NetworkError& error) {
        const std::string& message = error.errorPayload.message;
        engine::Log::Warning(message.empty() ? "Anonymous Login failed: " + error.message : message);
      });
}

}  // namespace Orvane::Common::Authentication
