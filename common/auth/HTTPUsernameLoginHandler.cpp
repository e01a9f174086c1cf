/*
 * Posts a login by user name. The form has room for an e-mail address as well, so Login maps the
 * interface's general credential to the right field before posting.
 */
#include "common/auth/HTTPUsernameLoginHandler.h"

#include "common/auth/LoginNetworkFormData.h"

namespace Orvane::Common::Authentication {

HTTPUsernameLoginHandler::HTTPUsernameLoginHandler(engine::MonoBehaviour* owner,
                                                   std::shared_ptr<const Orvane::Common::API::APIDataSO> apiData)
    : postRequestHandler(owner, std::move(apiData)) {}

void HTTPUsernameLoginHandler::Login(const std::string& gameName, const std::string& credentials,
                                     const std::string& password, std::function<void(const LoginReturnData&)> onSuccess,
                                     std::function<void(const Orvane::Common::API::NetworkError&)> onFail) {
  LoginNetworkFormData data;
  // `email` is left untouched, and toForm still sends it, as an empty value beside the user name.
  data.username = credentials;
  data.password = password;
  data.game_name = gameName;
  postRequestHandler.Post<LoginNetworkFormData, LoginReturnData>(LOGIN_API_ID, data, std::move(onSuccess),
                                                                 std::move(onFail));
}

}  // namespace Orvane::Common::Authentication
