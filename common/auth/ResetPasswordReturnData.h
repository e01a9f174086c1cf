#pragma once
#include <string>

#include "common/auth/AuthenticationToken.h"
#include "engine/core/Json.h"

namespace Orvane::Common::Authentication {

// The account service's answer: `error` is set when it refused although the
// HTTP status was a success; `message` is for the player.
struct ResetPasswordReturnData {
  bool error = false;
  std::string message;
  AuthenticationToken data;

  // For logs (no token): "error:{0} message: {1} data: {2}".
  std::string ToString() const;
};
GD_RECORD(ResetPasswordReturnData, error, message, data)

}  // namespace Orvane::Common::Authentication
