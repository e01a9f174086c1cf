#pragma once
#include <string>

#include "common/api/HTTPMethods.h"
#include "engine/core/Json.h"

namespace Orvane::Common::API {

// One named operation: the id callers use, its absolute URL and its method.
struct NetworkAPIPath {
  std::string id;
  std::string uri;
  HTTPMethods method = HTTPMethods::Get;
};
GD_RECORD(NetworkAPIPath, id, uri, method)

}  // namespace Orvane::Common::API
