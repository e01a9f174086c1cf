/*
 * Builds one line from the flag, the message and the nested token's own text, beginning for
 * example "error:True message: ".
 */
#include "common/auth/ResetPasswordReturnData.h"

namespace Orvane::Common::Authentication {

std::string ResetPasswordReturnData::ToString() const {
  return std::string("error:") + (error ? "True" : "False") + " message: " + message + " data: " + data.ToString();
}

}  // namespace Orvane::Common::Authentication
