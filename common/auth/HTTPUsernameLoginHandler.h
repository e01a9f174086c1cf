/*
 * Declares the login service to use when the player's credential is a user name.
 */
#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/ILoginService.h"

namespace Orvane::Common::Authentication {

// A login by user name; the other credential is sent empty.
class HTTPUsernameLoginHandler : public ILoginService {
 public:
  static inline const char* const LOGIN_API_ID = "auth-signin";

  // Both arguments go straight to the request handler; this class keeps neither itself.
  HTTPUsernameLoginHandler(engine::MonoBehaviour* owner, std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData);

  // `credentials` is sent as `username` whatever it holds; an e-mail address given here is not
  // recognised as one.
  void Login(const std::string& gameName, const std::string& credentials, const std::string& password,
             std::function<void(const LoginReturnData&)> onSuccess,
             std::function<void(const Orvane::Common::API::NetworkError&)> onFail) override;

  Orvane::Common::API::NetworkRequestHandler postRequestHandler;
};

}  // namespace Orvane::Common::Authentication
