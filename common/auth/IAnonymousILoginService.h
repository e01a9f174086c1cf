/*
 * Interface for signing in without credentials; its answers have the same type as those of
 * ILoginService, so they can be handled alike.
 */
#pragma once
#include <functional>
#include <string>

#include "common/api/NetworkError.h"
#include "common/auth/LoginReturnData.h"

namespace Orvane::Common::Authentication {

class IAnonymousILoginService {
 public:
  virtual ~IAnonymousILoginService() = default;
  virtual void Login(const std::string& gameName, std::function<void(const LoginReturnData&)> onSuccess,
                     std::function<void(const Orvane::Common::API::NetworkError&)> onFail) = 0;
};

}  // namespace Orvane::Common::Authentication
