/*
 * Supplies the current moment, either from the system clock or from a manual base that advances
 * with game time, and converts it to and from local civil time. Both directions go through one
 * cached time zone, looked up on first use unless SetTimeZone has chosen it already. If no zone
 * can be found at all, local time is treated as UTC.
 */
#include "engine/core/WallClock.h"

#include <date/date.h>
#include <date/tz.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// While manual is set, the time is base plus the game time since gameTimeAtBase plus jumped;
// otherwise those three fields are not read.
struct ClockState {
  bool manual = false;
  WallClock::TimePoint base{};
  double gameTimeAtBase = 0;
  double jumped = 0;
  const date::time_zone* zone = nullptr;
  bool zoneLooked = false;
};
ClockState& S() {
  static ClockState s;
  return s;
}

const date::time_zone* Zone() {
  auto& s = S();
  if (!s.zoneLooked) {
    // Set before the search, so a failed search is not repeated on each conversion.
    s.zoneLooked = true;
    try {
      // POSIX allows a leading colon, so ":Europe/Berlin" is looked up as "Europe/Berlin". An
      // unknown name throws and falls through to the system's zone, then to UTC.
      if (const char* tz = std::getenv("TZ"); tz && *tz) s.zone = date::locate_zone(*tz == ':' ? tz + 1 : tz);
    } catch (const std::exception&) {
      s.zone = nullptr;
    }
    if (!s.zone) {
      try {
        s.zone = date::current_zone();
      } catch (const std::exception&) {
        s.zone = nullptr;
      }
    }
    if (!s.zone) {
      try {
        s.zone = date::locate_zone("UTC");
      } catch (const std::exception&) {
        s.zone = nullptr;
      }
    }
  }
  return s.zone;
}

std::chrono::seconds OffsetAt(WallClock::TimePoint t, std::string* abbrev = nullptr) {
  const date::time_zone* z = Zone();
  if (!z) return std::chrono::seconds(0);
  // The offset depends on the moment because of daylight saving, so it can't be cached along with
  // the zone.
  auto info = z->get_info(std::chrono::time_point_cast<std::chrono::seconds>(t));
  if (abbrev) *abbrev = info.abbrev;
  return info.offset;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
  auto& s = S();
  if (!s.manual) return std::chrono::system_clock::now();
  // Started at 18:50 with game time 10, then read at game time 40 after a jump of 3000 seconds: 40
  // - 10 + 3000 = 3030, which gives 19:40:30.
  double elapsed = Time::timeAsDouble() - s.gameTimeAtBase + s.jumped;
  return s.base + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(elapsed));
}

LocalDateTime WallClock::ToLocal(TimePoint t) {
  auto local = t + OffsetAt(t);
  // Rounds down rather than toward zero, so moments before 1970 still fall on the right day with a
  // positive time of day.
  auto days = date::floor<date::days>(local);
  date::year_month_day ymd{days};
  date::hh_mm_ss hms{std::chrono::duration_cast<std::chrono::milliseconds>(local - days)};
  LocalDateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.hour = static_cast<int>(hms.hours().count());
  out.minute = static_cast<int>(hms.minutes().count());
  out.second = static_cast<int>(hms.seconds().count());
  out.millisecond = static_cast<int>(hms.subseconds().count());
  out.dayOfWeek = static_cast<int>(date::weekday{days}.c_encoding());
  return out;
}

WallClock::TimePoint WallClock::FromLocal(const LocalDateTime& l) {
  auto days = date::local_days{date::year{l.year} / l.month / l.day};
  auto lt = days + std::chrono::hours(l.hour) + std::chrono::minutes(l.minute) + std::chrono::seconds(l.second) +
            std::chrono::milliseconds(l.millisecond);
  const date::time_zone* z = Zone();
  if (!z) return TimePoint(lt.time_since_epoch());
  // When clocks go back, an hour occurs twice and the first occurrence is taken. A time skipped
  // when clocks go forward maps to the moment of the change.
  return z->to_sys(lt, date::choose::earliest);
}

double WallClock::ToUnixSeconds(TimePoint t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

void WallClock::UseRealClock() {
  auto& s = S();
  s.manual = false;
  s.jumped = 0;
}

void WallClock::StartManual(TimePoint start) {
  auto& s = S();
  s.manual = true;
  s.base = start;
  s.gameTimeAtBase = Time::timeAsDouble();
  s.jumped = 0;
}

void WallClock::Jump(double seconds) {
  auto& s = S();
  // The first jump from the real clock switches to manual time starting now. StartManual zeroes
  // jumped, so the addition must come after it.
  if (!s.manual) StartManual(std::chrono::system_clock::now());
  s.jumped += seconds;
}

bool WallClock::isManual() { return S().manual; }

bool WallClock::SetTimeZone(const std::string& id) {
  try {
    const date::time_zone* z = date::locate_zone(id);
    S().zone = z;
    // Keeps Zone() from replacing this choice with the environment's zone on its first lookup.
    S().zoneLooked = true;
    return true;
  } catch (const std::exception&) {
    Log::Error("Unknown time zone '" + id + "'");
    return false;
  }
}

TimeZoneInfo WallClock::ZoneAt(TimePoint t) {
  TimeZoneInfo info;
  const date::time_zone* z = Zone();
  info.id = z ? std::string(z->name()) : "UTC";
  info.utcOffset = OffsetAt(t, &info.abbreviation);
  long total = static_cast<long>(info.utcOffset.count());
  char sign = total < 0 ? '-' : '+';
  // The sign is printed separately, so both fields must be positive: -12600 seconds gives
  // "(UTC-03:30) ".
  if (total < 0) total = -total;
  char buf[32];
  std::snprintf(buf, sizeof buf, "(UTC%c%02ld:%02ld) ", sign, total / 3600, (total % 3600) / 60);
  info.displayName = buf + info.id;
  return info;
}

TimeZoneInfo WallClock::LocalZone() { return ZoneAt(Now()); }

std::optional<WallClock::TimePoint> WallClock::ParseLocal(const std::string& text) {
  LocalDateTime l;
  int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &l.year, &l.month, &l.day, &l.hour, &l.minute, &l.second);
  // Five fields are a date with hours and minutes; fewer are rejected.
  if (n < 5) return std::nullopt;
  if (n == 5) l.second = 0;
  date::year_month_day ymd{date::year{l.year}, date::month{static_cast<unsigned>(l.month)},
                           date::day{static_cast<unsigned>(l.day)}};
  // ok() refuses dates such as 30 February. Second 60 is accepted and rolls into the next minute
  // when FromLocal adds it up.
  if (!ymd.ok() || l.hour < 0 || l.hour > 23 || l.minute < 0 || l.minute > 59 || l.second < 0 || l.second > 60)
    return std::nullopt;
  return FromLocal(l);
}

}  // namespace engine
