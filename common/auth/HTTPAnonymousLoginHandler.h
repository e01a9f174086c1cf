#pragma once
#include <memory>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/AnonymousLoginNetworkFormData.h"
#include "common/auth/IAnonymousILoginService.h"

namespace Orvane::Common::Authentication {

// Sends the anonymous sign-in with the device's time zone.
class HTTPAnonymousLoginHandler : public IAnonymousILoginService {
 public:
  static inline const char* const LOGIN_API_ID = "auth-anonymous-signin";

  HTTPAnonymousLoginHandler(engine::MonoBehaviour* owner,
                            std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData);

  void Login(const std::string& gameName, std::function<void(const LoginReturnData&)> onSuccess,
             std::function<void(const Orvane::Common::API::NetworkError&)> onFail) override;

  // The form for this device now: the zone's id, its display name and its
  // offset from UTC in milliseconds.
  static AnonymousLoginNetworkFormData BuildForm(const std::string& gameName);

  Orvane::Common::API::NetworkRequestHandler postRequestHandler;
};

}  // namespace Orvane::Common::Authentication
