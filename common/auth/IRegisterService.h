/*
 * Interface for sending a registration, with one callback for the answer and one for a network
 * error.
 */
#pragma once
#include <functional>

#include "common/api/NetworkCallbacks.h"
#include "common/api/NetworkError.h"
#include "common/auth/AuthRegisterNetworkFormData.h"
#include "common/auth/RegisterReturnData.h"

namespace Orvane::Common::Authentication {

class IRegisterService {
 public:
  virtual ~IRegisterService() = default;
  // The headers come with each call, so an implementation need not know about the stored sign-in.
  virtual void Register(const AuthRegisterNetworkFormData& data,
                        std::function<void(const RegisterReturnData&)> onSuccess,
                        std::function<void(const Orvane::Common::API::NetworkError&)> onFail,
                        const Orvane::Common::API::Headers& header) = 0;
};

}  // namespace Orvane::Common::Authentication
