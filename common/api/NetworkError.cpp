/*
 * Builds the log text of a failed request and a ready-made error for a missing sign-in.
 */
#include "common/api/NetworkError.h"

#include "engine/web/Url.h"

namespace Orvane::Common::API {

std::string NetworkError::ToString() const {
  return message + " " + engine::Url::ForLog(endpoint) + " " + std::to_string(code);
}

NetworkError NetworkError::NotSignedIn() {
  NetworkError error;
  error.message = "Please sign in first.";
  // Set in both places, so a reader of either the error or its envelope finds the text.
  error.errorPayload.message = error.message;
  return error;
}

}  // namespace Orvane::Common::API
