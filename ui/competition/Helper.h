#pragma once
#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/WallClock.h"

namespace Orvane::Common::UI {

// Small helpers of the competition screens: ordinal places, the service's
// time stamps, and reading its answers without trusting their shape.
class Helper {
 public:
  // 1st, 2nd, 3rd, 4th, 11th, 112th, 101st; a negative number stays bare.
  static std::string ToOrdinal(int number);
  // Seconds since 1970-01-01 00:00 UTC as a point in time (shown in local time).
  static engine::WallClock::TimePoint UnixTimeStampSecondsToDateTime(double seconds);
  // Rounds `date` up to the next whole multiple of `span` (a date already on
  // one stays); a span of zero or less leaves it.
  static engine::WallClock::TimePoint CeilDateTime(engine::WallClock::TimePoint date,
                                                   engine::WallClock::TimePoint::duration span);
  // A date-time text: "2026-12-28T00:00:00Z", with an offset ("+01:00"), or
  // without a zone (then local time). nullopt when it is none of these.
  static std::optional<engine::WallClock::TimePoint> ParseDateTime(const std::string& text);

  // The answer as an object: nullopt when it is not JSON or not an object.
  static std::optional<engine::json::Json> ReadObject(const std::string& text);
  // An answer that says nothing: empty, "{}", "[]", null or an empty object.
  static bool IsEmptyAnswer(const std::string& text);
  // A member read leniently: absent or of another kind gives the fallback.
  static int IntOf(const engine::json::Json& j, const char* key, int fallback = 0);
  static std::string TextOf(const engine::json::Json& j, const char* key);
  static bool Has(const engine::json::Json& j, const char* key);
  static const engine::json::Json& ArrayOf(const engine::json::Json& j, const char* key);
};

}  // namespace Orvane::Common::UI
