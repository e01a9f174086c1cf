/*
 * Limits reports with one token bucket per key, refilled by arithmetic when it is looked at rather
 * than by a timer.
 */
#include "server/ReportPace.h"

#include <algorithm>

namespace server {

double ReportPace::Refilled(const Bucket& b, int64_t nowMs) const {
  const double perMs = static_cast<double>(limit_.count) / (static_cast<double>(limit_.windowSeconds) * 1000.0);
  // A clock that stepped back counts as no time passed. With 30 reports per 60 s, 4000 ms give
  // back 2.
  const double elapsed = static_cast<double>(std::max<int64_t>(0, nowMs - b.filledAtMs));
  return std::min(static_cast<double>(limit_.count), b.reports + elapsed * perMs);
}

bool ReportPace::Take(const std::string& key, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kTidyAbove) {
    // A full bucket equals a newly made one, so dropping it changes no answer.
    std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, nowMs) >= limit_.count; });
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(limit_.count), nowMs});
  Bucket& b = it->second;
  b.reports = Refilled(b, nowMs);
  b.filledAtMs = nowMs;
  if (b.reports < 1.0) return false;
  b.reports -= 1.0;
  return true;
}

}  // namespace server
