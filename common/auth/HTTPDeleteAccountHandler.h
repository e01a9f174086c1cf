/*
 * Declares the HTTP version of the delete service, which DeleteUserRequestReceiver builds in Awake
 * when no other service was set.
 */
#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/IDeleteService.h"

namespace Orvane::Common::Authentication {

class HTTPDeleteAccountHandler : public IDeleteService {
 public:
  static inline const char* const DELETE_API_ID = "auth-delete-user";

  HTTPDeleteAccountHandler(engine::MonoBehaviour* owner, std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData);

  void DeleteUser(const AuthDeleteUserNetworkFormData& data, std::function<void(const DeleteUserReturnData&)> onSuccess,
                  std::function<void(const Orvane::Common::API::NetworkError&)> onFail,
                  const Orvane::Common::API::Headers& header) override;

  // Built from the constructor's owner and apiData, and used again for each deletion this object
  // sends.
  Orvane::Common::API::NetworkRequestHandler postRequestHandler;
};

}  // namespace Orvane::Common::Authentication
