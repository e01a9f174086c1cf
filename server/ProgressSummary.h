#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/RaceStatsStore.h"

namespace server {

// What the family page shows of one child's kept races.
struct ProgressSummary {
  static constexpr int kDays = 14;     // the races-per-day chart, today included
  static constexpr int kMinTries = 3;  // a key typed fewer times says nothing yet
  static constexpr size_t kWeakKeys = 5;
  static constexpr size_t kPoints = 50;  // the newest races drawn over time

  struct Day {
    int64_t start = 0;  // UTC midnight
    int64_t races = 0;
  };
  struct Point {
    int64_t at = 0;
    double wpm = 0;
    double accuracyPercent = 0;
  };
  struct WeakKey {
    std::string key;
    int64_t misses = 0;
    int64_t tries = 0;
    int64_t averageMs = 0;
  };
  std::vector<Day> days;          // oldest first, kDays of them
  std::vector<Point> points;      // oldest first, one per race, the newest kPoints
  std::vector<WeakKey> weakKeys;  // most missed first
  int64_t races = 0;
  double bestWpm = 0;
  double averageWpm = 0;
  double averageAccuracyPercent = 0;

  static ProgressSummary Of(const std::vector<RaceRecord>& races, int64_t now);
};

}  // namespace server
