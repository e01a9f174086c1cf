/*
 * Turns key presses into one KeyStroke per expected character and sums them up as accuracy, speed
 * and a finished record. Typed does the collecting; the other methods only read what it gathered,
 * so Finish can be called without ending or clearing the recording.
 */
#include "game/progress/KeyRecord.h"

#include <algorithm>
#include <cmath>

#include "game/content/EconomyReport.h"

namespace {
// A pause longer than this (a fight's break between words, a phone put down)
// says nothing about the key: it counts as this long.
constexpr double kLongestPauseSeconds = 10.0;
}  // namespace

void KeyRecorder::Begin(double now) {
  keys_.clear();
  last_ = now;
  missedCurrent_ = false;
  begun_ = true;
}

// A wrong key adds no stroke and leaves last_ alone; it only marks the character as missed. The
// stroke is stored when the right key comes, so its time includes the failed tries.
void KeyRecorder::Typed(const std::string& expected, bool correct, double now) {
  if (!begun_) Begin(now);
  if (!correct) {
    missedCurrent_ = true;
    return;
  }
  // A clock that steps backwards counts as 0, and a pause of 12.5 seconds is stored as 10000 ms.
  const double pause = std::clamp(now - last_, 0.0, kLongestPauseSeconds);
  keys_.push_back({expected, !missedCurrent_, static_cast<int>(std::lround(pause * 1000.0))});
  last_ = now;
  missedCurrent_ = false;
}

double KeyRecorder::Accuracy() const {
  if (keys_.empty()) return 1.0;
  const auto right = std::count_if(keys_.begin(), keys_.end(), [](const KeyStroke& k) { return k.ok; });
  return static_cast<double>(right) / static_cast<double>(keys_.size());
}

double KeyRecorder::Wpm() const {
  long long ms = 0;
  for (const auto& k : keys_) ms += k.ms;
  if (ms <= 0) return 0;
  // For example, 50 keys in 12000 ms are 10 words in 0.2 minutes, which gives 50.
  return static_cast<double>(keys_.size()) / 5.0 / (static_cast<double>(ms) / 60000.0);
}

RaceRecord KeyRecorder::Finish(const std::string& kind, long long playedAt, double wpm) const {
  RaceRecord r;
  r.report_id = EconomyReport::NewReportId();
  r.kind = kind;
  r.played_at = playedAt;
  // The speed is the caller's figure, not Wpm(); NaN, infinity and negative values become 0.
  r.wpm = std::isfinite(wpm) ? std::max(0.0, wpm) : 0.0;
  r.accuracy = Accuracy();
  r.keys = keys_;
  return r;
}
