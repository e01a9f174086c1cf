#pragma once
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// The configuration service's answer (and the offline envelope): "data"
// holds the configuration object as JSON text.
struct ConfigReturnData {
  bool error = false;
  std::string message;
  std::string data;
};
GD_RECORD(ConfigReturnData, error, message, data)

}  // namespace Orvane::Common::UI
