/*
 * Turns a list of races into summary figures: one pass fills the day counts, points, best and
 * sums, and the averages and weak keys are worked out afterwards. The races must come oldest
 * first, because the points keep the input order and are trimmed from the front. Averages and the
 * best speed cover the whole list, even races older than the days shown.
 */
#include "server/ProgressSummary.h"

#include <algorithm>
#include <map>

namespace server {

namespace {

constexpr int64_t kDay = 86400;

// The double remainder rounds down for negative times too: -1 gives a remainder of 86399 and so
// -86400, where a plain % would give 0.
int64_t DayStart(int64_t t) { return t - ((t % kDay) + kDay) % kDay; }

}  // namespace

ProgressSummary ProgressSummary::Of(const std::vector<RaceRecord>& races, int64_t now) {
  ProgressSummary s;
  const int64_t today = DayStart(now);
  for (int i = kDays - 1; i >= 0; --i) s.days.push_back({today - i * kDay, 0});
  std::map<std::string, KeyTally> keys;
  double wpmSum = 0, accuracySum = 0;
  for (const auto& r : races) {
    const int64_t day = DayStart(r.playedAt);
    for (auto& d : s.days) {
      if (d.start == day) ++d.races;
    }
    s.points.push_back({r.playedAt, r.wpm, r.accuracy * 100});
    s.bestWpm = std::max(s.bestWpm, r.wpm);
    wpmSum += r.wpm;
    accuracySum += r.accuracy * 100;
    for (const auto& [c, t] : r.keys) {
      KeyTally& sum = keys[c];
      sum.hits += t.hits;
      sum.misses += t.misses;
      sum.totalMs += t.totalMs;
    }
  }
  if (s.points.size() > kPoints) s.points.erase(s.points.begin(), s.points.end() - kPoints);
  s.races = static_cast<int64_t>(races.size());
  if (!races.empty()) {
    s.averageWpm = wpmSum / static_cast<double>(races.size());
    s.averageAccuracyPercent = accuracySum / static_cast<double>(races.size());
  }
  for (const auto& [c, t] : keys) {
    const int64_t tries = t.hits + t.misses;
    if (tries < kMinTries || t.misses == 0 || c == " ") continue;
    // Whole milliseconds, rounded down, over hits and misses alike. The kMinTries check above
    // keeps tries from being zero.
    s.weakKeys.push_back({c, t.misses, tries, t.totalMs / tries});
  }
  // The largest share of misses first; of equal shares, the more often missed.
  std::sort(s.weakKeys.begin(), s.weakKeys.end(), [](const WeakKey& a, const WeakKey& b) {
    // Compares the shares without dividing: for 1 of 3 against 2 of 5, 1*5 is less than 2*3, so 2
    // of 5 comes first.
    const int64_t left = a.misses * b.tries, right = b.misses * a.tries;
    if (left != right) return left > right;
    if (a.misses != b.misses) return a.misses > b.misses;
    return a.key < b.key;
  });
  if (s.weakKeys.size() > kWeakKeys) s.weakKeys.resize(kWeakKeys);
  return s;
}

}  // namespace server
