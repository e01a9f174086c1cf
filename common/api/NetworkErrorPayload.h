#pragma once
#include <string>

#include "engine/core/Json.h"

namespace Orvane::Common::API {

// The backend's error envelope {error, message, data}. `message` is written
// for the player; `data` is a short detail for programs.
struct NetworkErrorPayload {
  bool error = false;
  std::string message;
  std::string data;

  // "error: True , message: ... , data: ..."
  std::string ToString() const;
};
GD_RECORD(NetworkErrorPayload, error, message, data)

}  // namespace Orvane::Common::API
