/*
 * Formats a token for reading: a lifetime of 3600 on a registered account gives "expirationTime:
 * 3600, isRegisteredUser: True".
 */
#include "common/auth/AuthenticationToken.h"

namespace Orvane::Common::Authentication {

std::string AuthenticationToken::ToString() const {
  return "expirationTime: " + std::to_string(expirationTime) +
         ", isRegisteredUser: " + (isRegisteredUser ? "True" : "False");
}

}  // namespace Orvane::Common::Authentication
