/*
 * Formats places, converts times and reads answers for the competition screens, keeping no state
 * between calls. The JSON readers replace a missing or unsuitable member with a fallback, an empty
 * text or an empty array, so callers can read optional members without testing each one.
 */
#include "ui/competition/Helper.h"

#include <cstdio>
#include <ctime>

namespace Orvane::Common::UI {

using engine::json::Json;

std::string Helper::ToOrdinal(int n) {
  if (n < 0) return std::to_string(n);
  const char* suffix = "th";
  const int lastTwo = n % 100;
  // The numbers ending in 11 to 13 keep "th": 111 leaves 11 and stays "111th", while 121 leaves 21
  // and goes on to its last digit, giving "121st".
  if (lastTwo < 11 || lastTwo > 13) {
    switch (n % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(n) + suffix;
}

engine::WallClock::TimePoint Helper::UnixTimeStampSecondsToDateTime(double seconds) {
  return engine::WallClock::TimePoint{} +
         std::chrono::duration_cast<engine::WallClock::TimePoint::duration>(std::chrono::duration<double>(seconds));
}

engine::WallClock::TimePoint Helper::CeilDateTime(engine::WallClock::TimePoint date,
                                                  engine::WallClock::TimePoint::duration span) {
  // Also keeps the division below from dividing by zero.
  if (span <= span.zero()) return date;
  const auto since = date.time_since_epoch();
  auto whole = since / span;
  // Integer division cuts toward zero, so only times after the epoch need the extra step. With a
  // 60 s span, 90 s gives 1 with 30 left and becomes 120 s; -90 s gives -1, and -60 s is already
  // the later multiple.
  if (since % span != since.zero() && since > since.zero()) ++whole;
  return engine::WallClock::TimePoint{} + whole * span;
}

std::optional<engine::WallClock::TimePoint> Helper::ParseDateTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // %n does not count as a read field, so a full match returns 6; `used` then tells where the rest
  // of the text begins.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) {
    return std::nullopt;
  }
  // The rest holds fraction and zone: ".250+01:00" is cut to "+01:00", and a lone ".250" to
  // nothing, which means local time.
  std::string rest = text.substr(static_cast<size_t>(used));
  // Fractions of a second are dropped.
  if (!rest.empty() && rest[0] == '.') rest.erase(0, rest.find_first_not_of("0123456789", 1));
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  if (rest.empty()) {
    engine::LocalDateTime local{};
    local.year = y;
    local.month = mo;
    local.day = d;
    local.hour = h;
    local.minute = mi;
    local.second = s;
    return engine::WallClock::FromLocal(local);
  }
  long offset = 0;
  if (rest != "Z") {
    int oh = 0, om = 0;
    char sign = 0;
    if (std::sscanf(rest.c_str(), "%c%2d:%2d", &sign, &oh, &om) != 3 || (sign != '+' && sign != '-')) {
      return std::nullopt;
    }
    offset = (sign == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
  }
  // timegm takes the fields as UTC, and the offset is subtracted to undo the zone: 12:00 at
  // "+01:00" has offset 3600 and becomes 11:00 UTC.
  const std::time_t utc = timegm(&tm) - offset;
  return UnixTimeStampSecondsToDateTime(static_cast<double>(utc));
}

std::optional<Json> Helper::ReadObject(const std::string& text) {
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

bool Helper::IsEmptyAnswer(const std::string& text) {
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  return text.empty() || j.is_discarded() || j.is_null() || j.empty();
}

int Helper::IntOf(const Json& j, const char* key, int fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  return it->get<int>();
}

std::string Helper::TextOf(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  // Numbers and booleans come back as their JSON text, so a numeric score of 120 can fill a label
  // as "120".
  if (it->is_number() || it->is_boolean()) return it->dump();
  return {};
}

bool Helper::Has(const Json& j, const char* key) { return j.is_object() && j.contains(key) && !j[key].is_null(); }

const Json& Helper::ArrayOf(const Json& j, const char* key) {
  // Static, so that the returned reference stays valid. Otherwise the reference points into `j`
  // and must not outlive it.
  static const Json empty = Json::array();
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? *it : empty;
}

}  // namespace Orvane::Common::UI
