#pragma once
#include <memory>
#include <string>

#include "common/api/APIDataSO.h"
#include "common/api/NetworkRequestHandler.h"
#include "common/auth/IRegisterService.h"
#include "engine/core/StaticReset.h"

namespace Orvane::Common::Authentication {

// Sends a registration to the id in SIGNUP_API_ID, which the sign-up and
// create-account screens set just before they raise one.
class HTTPRegisterHandler : public IRegisterService {
 public:
  static constexpr const char* SIGN_UP_ID = "auth-signup";
  static constexpr const char* CREATE_ACCOUNT_ID = "v3-sign-up";
  static inline std::string SIGNUP_API_ID = SIGN_UP_ID;

  HTTPRegisterHandler(engine::MonoBehaviour* owner, std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData);

  void Register(const AuthRegisterNetworkFormData& data, std::function<void(const RegisterReturnData&)> onSuccess,
                std::function<void(const Orvane::Common::API::NetworkError&)> onFail,
                const Orvane::Common::API::Headers& header) override;

  Orvane::Common::API::NetworkRequestHandler postRequestHandler;

 private:
  static engine::StaticReset staticReset;
};

}  // namespace Orvane::Common::Authentication
