/*
 * Interface for requesting a password reset by e-mail address; it takes no headers, unlike the
 * deletion and registration interfaces.
 */
#pragma once
#include <functional>
#include <string>

#include "common/api/NetworkError.h"
#include "common/auth/ResetPasswordReturnData.h"

namespace Orvane::Common::Authentication {

class IResetPasswordService {
 public:
  virtual ~IResetPasswordService() = default;
  virtual void ResetPassword(const std::string& email, std::function<void(const ResetPasswordReturnData&)> onSuccess,
                             std::function<void(const Orvane::Common::API::NetworkError&)> onFail) = 0;
};

}  // namespace Orvane::Common::Authentication
