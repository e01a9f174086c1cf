#pragma once
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::API {

// Describes an API table; nothing reads it but people.
struct NetworkAPIMetaData {
  std::string title;
  std::string version;
};
GD_RECORD(NetworkAPIMetaData, title, version)

}  // namespace Orvane::Common::API
