#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace engine {

struct TimeZoneInfo {
  std::string id;           // "Europe/Berlin"
  std::string displayName;  // "(UTC+01:00) Europe/Berlin"
  std::string abbreviation; // "CET"
  std::chrono::seconds utcOffset{0};
};

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday
};

// The wall clock and the local time zone, injectable so that "at 18:50" or
// "50 minutes later" is a test, not a wait. Real by default; a script starts
// it at a given moment and it then advances with game time.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now();
  static LocalDateTime LocalNow() { return ToLocal(Now()); }
  static LocalDateTime ToLocal(TimePoint t);
  static TimePoint FromLocal(const LocalDateTime& local);
  static double ToUnixSeconds(TimePoint t);

  static void UseRealClock();
  // From now on Now() = start + (game time - game time now) + jumps.
  static void StartManual(TimePoint start);
  static void Jump(double seconds);
  static bool isManual();

  // IANA zone id; false (zone unchanged) for an unknown id.
  static bool SetTimeZone(const std::string& id);
  static TimeZoneInfo LocalZone();
  static TimeZoneInfo ZoneAt(TimePoint t);

  // "2027-01-15T18:50:00" (seconds optional) in the local zone.
  static std::optional<TimePoint> ParseLocal(const std::string& text);
};

}  // namespace engine
