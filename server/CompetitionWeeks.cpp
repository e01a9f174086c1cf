/*
 * Maps a moment to the fixed-length week holding it, a place to its reward band and a time to UTC
 * text, keeping no state between calls.
 */
#include "server/CompetitionWeeks.h"

#include <ctime>

namespace server::CompetitionWeeks {

namespace {

// Floor division, so moments before the first Monday still find their week.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

CompetitionWeek At(int64_t now, int64_t weekSeconds) {
  CompetitionWeek w;
  // With weeks of 604800 seconds, now = 1000000 is 654400 past the first Monday, one whole week,
  // so start is 950400; weekSeconds must not be zero.
  w.start = kFirstMonday + FloorDiv(now - kFirstMonday, weekSeconds) * weekSeconds;
  w.end = w.start + weekSeconds;
  w.id = "week-" + std::to_string(w.start);
  return w;
}

int IndividualBand(int64_t p) {
  // Places 1 to 3 each get their own band, 0 to 2; place 0 would give -1.
  if (p <= 3) return static_cast<int>(p - 1);
  if (p <= 5) return 3;
  if (p <= 20) return 4;
  if (p <= 100) return 5;
  if (p <= 1000) return 6;
  return 7;
}

int GroupBand(int64_t p) {
  if (p <= 3) return static_cast<int>(p - 1);
  if (p <= 10) return 3;
  if (p <= 30) return 4;
  if (p <= 50) return 5;
  if (p <= 75) return 6;
  return 7;
}

std::string IsoUtc(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // Unlike gmtime, this fills the local struct, so concurrent calls share no buffer.
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace server::CompetitionWeeks
