/*
 * Signs a player in anonymously and stores the token that comes back. The callbacks are kept in
 * members, and the answer reaches them through a Ref to this component.
 */
#include "common/auth/AnonymousLogin.h"

#include "common/auth/HTTPAnonymousLoginHandler.h"
#include "common/auth/UserAuthenticationToken.h"
#include "engine/core/Log.h"

namespace Orvane::Common::Authentication {

void AnonymousLogin::AnonymousSignIn(std::function<void()> callback, std::function<void()> failed) {
  onLogin = std::move(callback);
  onFail = std::move(failed);
  loginAuthentication = std::make_unique<HTTPAnonymousLoginHandler>(this, apiData);
  if (auto* holder = authenticationToken.get(); holder && holder->IsUserLoggedIn()) return;
  // The component may be destroyed before the answer comes; the Ref then gives null and the answer
  // is dropped.
  engine::Ref<AnonymousLogin> self(this);
  loginAuthentication->Login(
      apiData ? apiData->GameName : std::string(),
      [self](const LoginReturnData& response) {
        auto* login = self.get();
        if (!login) return;
        // A request can succeed and still carry a refusal in its body.
        if (response.error) {
          engine::Log::Warning("Anonymous Login refused");
          if (login->onFail) login->onFail();
          return;
        }
        engine::Log::Info("Anonymous Login successful");
        AuthenticationToken token = response.data;
        // Marks the account as a guest, whatever the answer said.
        token.isRegisteredUser = false;
        // Stored before onLogin runs, so that callback already finds the token.
        if (auto* holder = login->authenticationToken.get()) holder->Store(token);
        if (login->onLogin) login->onLogin();
      },
      [self](const Orvane::Common::API::NetworkError& error) {
        const std::string& message = error.errorPayload.message;
        engine::Log::Warning(message.empty() ? "Anonymous Login failed: " + error.message : message);
        if (auto* login = self.get(); login && login->onFail) login->onFail();
      });
}

}  // namespace Orvane::Common::Authentication
