/*
 * Formats a deletion answer as one line, such as "error: False message: done".
 */
#include "common/auth/DeleteUserReturnData.h"

namespace Orvane::Common::Authentication {

std::string DeleteUserReturnData::ToString() const {
  return std::string("error: ") + (error ? "True" : "False") + " message: " + message;
}

}  // namespace Orvane::Common::Authentication
