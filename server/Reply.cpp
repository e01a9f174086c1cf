/*
 * Builds the two error envelopes: Refusal marks the error with a flag, while TokenRefusal nests it
 * and repeats the HTTP status as its code.
 */
#include "server/Reply.h"

namespace server {

Reply Reply::Refusal(int status, const std::string& code, const std::string& message) {
  return Reply{status, {{"error", true}, {"message", message}, {"data", code}}};
}

Reply Reply::TokenRefusal(int status, const std::string& code, const std::string& message) {
  return Reply{status, {{"error", {{"code", status}, {"message", message}, {"status", code}}}}};
}

}  // namespace server
