#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/ServerConfig.h"

namespace server {

// How often one player may report races, questions, boss wins and XP: a
// bucket per player and kind that holds `limit.count` reports and fills again
// at `limit.count` per `limit.windowSeconds`. A full bucket lets the reports a
// device kept while the server was away come in at once; after that they come
// no faster than a child can race. Kept in memory: a restart forgets it, which
// costs an attacker nothing they could not get by waiting a minute.
class ReportPace {
 public:
  // Buckets beyond this many are forgotten once full again, so a flood of
  // accounts cannot grow the map without end.
  static constexpr size_t kTidyAbove = 10000;

  explicit ReportPace(RateLimit limit) : limit_(limit) {}

  // Takes one report from the bucket of `key` at `nowMs` (milliseconds);
  // false when it is empty.
  bool Take(const std::string& key, int64_t nowMs);

 private:
  struct Bucket {
    double reports = 0;
    int64_t filledAtMs = 0;
  };
  double Refilled(const Bucket& b, int64_t nowMs) const;

  const RateLimit limit_;
  std::mutex mutex_;  // guards buckets_
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
