/*
 * Writes the error envelope as one line of text, the flag as True or False.
 */
#include "common/api/NetworkErrorPayload.h"

namespace Orvane::Common::API {

std::string NetworkErrorPayload::ToString() const {
  return std::string("error: ") + (error ? "True" : "False") + " , message: " + message + " , data: " + data;
}

}  // namespace Orvane::Common::API
