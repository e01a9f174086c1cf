#pragma once
#include <string>
#include <vector>

#include "common/api/INetworkFormData.h"
#include "engine/core/Json.h"
#include "ui/profile/Profile.h"

namespace Orvane::Common::UI {

// The answer envelope of the profile fetch: {error, message, data}.
struct ProfileReturnData {
  bool error = false;
  std::string message;
  Profile data;
};
GD_RECORD(ProfileReturnData, error, message, data)

}  // namespace Orvane::Common::UI
