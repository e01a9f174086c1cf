#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::Authentication {

// The player's tokens: the refresh token (only ever sent to the token
// address), the access token (sent as "Bearer " + accessToken), its lifetime
// in seconds as the server gave it, and whether the account is registered.
// Empty texts mean there is no token. The same members are used in the
// token file and in the account answers' "data".
struct AuthenticationToken {
  std::string refreshToken;
  std::string accessToken;
  std::int32_t expirationTime = 0;
  bool isRegisteredUser = false;

  // For logs: the lifetime and the flag, never the tokens.
  std::string ToString() const;
};
GD_RECORD(AuthenticationToken, refreshToken, accessToken, expirationTime, isRegisteredUser)

}  // namespace Orvane::Common::Authentication
