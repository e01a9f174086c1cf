/*
 * Posts the deletion form to the delete endpoint and hands both callbacks to the request handler.
 * The headers come from the caller, since the form alone does not carry the bearer token.
 */
#include "common/auth/HTTPDeleteAccountHandler.h"

namespace Orvane::Common::Authentication {

HTTPDeleteAccountHandler::HTTPDeleteAccountHandler(engine::MonoBehaviour* owner,
                                                   std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData)
    : postRequestHandler(owner, std::move(apiData)) {}

void HTTPDeleteAccountHandler::DeleteUser(const AuthDeleteUserNetworkFormData& data,
                                          std::function<void(const DeleteUserReturnData&)> onSuccess,
                                          std::function<void(const Orvane::Common::API::NetworkError&)> onFail,
                                          const Orvane::Common::API::Headers& header) {
  // The authorization header is not added here; DeleteUserRequestReceiver builds it before it
  // calls.
  postRequestHandler.Post<AuthDeleteUserNetworkFormData, DeleteUserReturnData>(
      DELETE_API_ID, data, std::move(onSuccess), std::move(onFail), header);
}

}  // namespace Orvane::Common::Authentication
