#pragma once
#include "common/api/INetworkFormData.h"

namespace Orvane::Common::Authentication {

// The deletion names no account: the bearer token says whose it is.
struct AuthDeleteUserNetworkFormData : Orvane::Common::API::INetworkFormData {
  Orvane::Common::API::Form toForm() const override { return {}; }
};

}  // namespace Orvane::Common::Authentication
