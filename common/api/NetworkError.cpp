#include "common/api/NetworkError.h"

#include "engine/web/Url.h"

namespace Orvane::Common::API {

std::string NetworkError::ToString() const {
  return message + " " + engine::Url::ForLog(endpoint) + " " + std::to_string(code);
}

}  // namespace Orvane::Common::API
