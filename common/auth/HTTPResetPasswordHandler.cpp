/*
 * Posts a password reset request that holds just the e-mail address. No headers are passed to the
 * request handler, so no access token is needed from the caller.
 */
#include "common/auth/HTTPResetPasswordHandler.h"

#include "common/auth/ResetPasswordNetworkFormData.h"

namespace Orvane::Common::Authentication {

HTTPResetPasswordHandler::HTTPResetPasswordHandler(engine::MonoBehaviour* owner,
                                                   std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData)
    : postRequestHandler(owner, std::move(apiData)) {}

void HTTPResetPasswordHandler::ResetPassword(const std::string& email,
                                             std::function<void(const ResetPasswordReturnData&)> onSuccess,
                                             std::function<void(const Orvane::Common::API::NetworkError&)> onFail) {
  ResetPasswordNetworkFormData data;
  // The address goes in exactly as given, so any trimming has to happen before the call.
  data.email = email;
  postRequestHandler.Post<ResetPasswordNetworkFormData, ResetPasswordReturnData>(
      RESET_PASSWORD_API_ID, data, std::move(onSuccess), std::move(onFail));
}

}  // namespace Orvane::Common::Authentication
