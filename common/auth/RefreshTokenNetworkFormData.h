#pragma once
#include <string>

#include "common/api/INetworkFormData.h"

namespace Orvane::Common::Authentication {

// The refresh request as a record.
struct RefreshTokenNetworkFormData : Orvane::Common::API::INetworkFormData {
  std::string refresh_token;

  Orvane::Common::API::Form toForm() const override {
    return {{"refresh_token", refresh_token}, {"grant_type", "refresh_token"}};
  }
};

}  // namespace Orvane::Common::Authentication
