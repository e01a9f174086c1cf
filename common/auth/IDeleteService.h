/*
 * Interface between the deletion receiver and whatever sends the request; the caller passes the
 * headers with each call.
 */
#pragma once
#include <functional>

#include "common/api/NetworkCallbacks.h"
#include "common/api/NetworkError.h"
#include "common/auth/AuthDeleteUserNetworkFormData.h"
#include "common/auth/DeleteUserReturnData.h"

namespace Orvane::Common::Authentication {

class IDeleteService {
 public:
  // Virtual because DeleteUserRequestReceiver owns its service through a unique_ptr to this
  // interface.
  virtual ~IDeleteService() = default;
  virtual void DeleteUser(const AuthDeleteUserNetworkFormData& data,
                          std::function<void(const DeleteUserReturnData&)> onSuccess,
                          std::function<void(const Orvane::Common::API::NetworkError&)> onFail,
                          const Orvane::Common::API::Headers& header) = 0;
};

}  // namespace Orvane::Common::Authentication
