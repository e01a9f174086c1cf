#pragma once
#include <functional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Orvane::Common::UI {

// Finds the player's country from the country lookup service (the setting
// "/geo/countryUrl", answering {"countryCode": "..."}). Until a lookup
// succeeds, the device's local time-zone id stands in for the code.
class GeoCountry : public engine::MonoBehaviour {
 public:
  static constexpr const char* COUNTRY_URL_SETTING = "/geo/countryUrl";

  // The last code found; the local time-zone id before any lookup succeeded.
  static std::string CountryCode;

  // Where the lookup waits: the app controller unless set (then this).
  engine::Ref<engine::MonoBehaviour> routineHost;

  // Starts the lookup and returns at once. `code` is called exactly once
  // when it ends: with the service's code, or with the local time-zone id
  // when the service cannot be reached or answers without a code.
  void GetCountyCode(std::function<void(const std::string&)> code);

  static engine::Routine Lookup(std::string url, std::function<void(const std::string&)> code);

 private:
  engine::MonoBehaviour* Host();
};

}  // namespace Orvane::Common::UI
