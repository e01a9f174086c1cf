#pragma once
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::Authentication {

// The token address's answer; every member is text. The game uses id_token,
// refresh_token and expires_in (decimal seconds).
struct RefreshTokenReturnData {
  std::string access_token;
  std::string expires_in;
  std::string id_token;
  std::string project_id;
  std::string refresh_token;
  std::string token_type;
  std::string user_id;
};
GD_RECORD(RefreshTokenReturnData, access_token, expires_in, id_token, project_id, refresh_token, token_type, user_id)

}  // namespace Orvane::Common::Authentication
