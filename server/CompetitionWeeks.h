#pragma once
#include <cstdint>
#include <string>

namespace server {

// The calendar of the competitions: which week a moment falls in, and which
// reward band a place belongs to. Pure functions, so the rules read in one place.
struct CompetitionWeek {
  int64_t start = 0;  // seconds since 1970, included
  int64_t end = 0;    // excluded: the next week's start
  std::string id;
};

namespace CompetitionWeeks {

// 1970-01-05 00:00 UTC, a Monday: weeks of the usual length start on Mondays.
constexpr int64_t kFirstMonday = 4 * 86400;

CompetitionWeek At(int64_t now, int64_t weekSeconds);
// The band (0 to 7) of a one-based place; the game shows one icon per band.
int IndividualBand(int64_t position);
int GroupBand(int64_t position);
// "2026-12-28T00:00:00Z"
std::string IsoUtc(int64_t seconds);

}  // namespace CompetitionWeeks

}  // namespace server
