/*
 * Declares the HTTP version of the password reset service, which takes a plain address and hides
 * the form type from its callers.
 */
#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/IResetPasswordService.h"

namespace Orvane::Common::Authentication {

class HTTPResetPasswordHandler : public IResetPasswordService {
 public:
  static inline const char* const RESET_PASSWORD_API_ID = "auth-reset-password";

  HTTPResetPasswordHandler(engine::MonoBehaviour* owner, std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData);

  void ResetPassword(const std::string& email, std::function<void(const ResetPasswordReturnData&)> onSuccess,
                     std::function<void(const Orvane::Common::API::NetworkError&)> onFail) override;

  // Built from the constructor's owner and apiData, and used again for each reset.
  Orvane::Common::API::NetworkRequestHandler postRequestHandler;
};

}  // namespace Orvane::Common::Authentication
