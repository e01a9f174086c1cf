/*
 * Posts a registration to the endpoint named in SIGNUP_API_ID at that moment. The id is static, so
 * all handlers share it and it keeps its last value until it is set again or reset.
 */
#include "common/auth/HTTPRegisterHandler.h"

namespace Orvane::Common::Authentication {

// When the reset runs, a create-account id left by an earlier registration gives way to the
// sign-up id.
engine::StaticReset HTTPRegisterHandler::staticReset([] { SIGNUP_API_ID = SIGN_UP_ID; });

HTTPRegisterHandler::HTTPRegisterHandler(engine::MonoBehaviour* owner,
                                         std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData)
    : postRequestHandler(owner, std::move(apiData)) {}

void HTTPRegisterHandler::Register(const AuthRegisterNetworkFormData& data,
                                   std::function<void(const RegisterReturnData&)> onSuccess,
                                   std::function<void(const Orvane::Common::API::NetworkError&)> onFail,
                                   const Orvane::Common::API::Headers& header) {
  postRequestHandler.Post<AuthRegisterNetworkFormData, RegisterReturnData>(SIGNUP_API_ID, data, std::move(onSuccess),
                                                                           std::move(onFail), header);
}

}  // namespace Orvane::Common::Authentication
