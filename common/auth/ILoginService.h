#pragma once
#include <functional>
#include <string>

#include "common/api/NetworkError.h"
#include "common/auth/LoginReturnData.h"

namespace Orvane::Common::Authentication {

// `credentials` is the e-mail address or the user name, by handler.
class ILoginService {
 public:
  virtual ~ILoginService() = default;
  virtual void Login(const std::string& gameName, const std::string& credentials, const std::string& password,
                     std::function<void(const LoginReturnData&)> onSuccess,
                     std::function<void(const Orvane::Common::API::NetworkError&)> onFail) = 0;
};

}  // namespace Orvane::Common::Authentication
