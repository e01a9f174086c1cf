/*
 * Formats a login answer as one line; the data part shows the token's lifetime and flag.
 */
#include "common/auth/LoginReturnData.h"

namespace Orvane::Common::Authentication {

std::string LoginReturnData::ToString() const {
  return std::string("error:") + (error ? "True" : "False") + " message: " + message + " data: " + data.ToString();
}

}  // namespace Orvane::Common::Authentication
