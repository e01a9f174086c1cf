/*
 * Builds one line from the flag and the message, such as "error: False message: done".
 */
#include "common/auth/RegisterReturnData.h"

namespace Orvane::Common::Authentication {

std::string RegisterReturnData::ToString() const {
  return std::string("error: ") + (error ? "True" : "False") + " message: " + message;
}

}  // namespace Orvane::Common::Authentication
