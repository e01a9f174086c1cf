#pragma once
#include <cmath>
#include <string>

#include "common/api/INetworkFormData.h"
#include "engine/core/Json.h"

namespace Orvane::Common::Authentication {

// The anonymous sign-in: where the device is and which game asks. The offset
// is in milliseconds, whatever its name says.
struct AnonymousLoginNetworkFormData : Orvane::Common::API::INetworkFormData {
  std::string countryCode;
  std::string timeZoneName;
  double timeZoneOffsetInSeconds = 0;
  std::string game_name;

  Orvane::Common::API::Form toForm() const override {
    return {{"countryCode", countryCode},
            {"timeZoneName", timeZoneName},
            {"timeZoneOffsetInSeconds", NumberText(timeZoneOffsetInSeconds)},
            {"game_name", game_name}};
  }

  // Whole numbers in plain digits ("-18000000", never "-1.8e+07"), others in
  // their shortest round-trip form.
  static std::string NumberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
      return std::to_string(static_cast<long long>(value));
    }
    return engine::json::ShortestText(value);
  }
};

}  // namespace Orvane::Common::Authentication
