#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/ServerConfig.h"
#include "server/Store.h"

namespace server {

// Counts attempts in the store's rate buckets. A bucket is named by its kind
// ("signin/address") and a keyed hash of what it counts (an address, an
// account, a typed e-mail address), so the store keeps no address or e-mail in
// the clear, and a stolen database cannot be checked against a list of
// e-mail addresses without the server's secret. Old attempts are forgotten.
class RateLimiter {
 public:
  static constexpr const char* kSecretName = "rate_limit_hmac";
  RateLimiter(Store& store, std::string secret);

  // Counts one attempt unless `limit` is reached; false then.
  bool Take(std::string_view kind, std::string_view name, const RateLimit& limit, int64_t now);
  // For limits that count failures only: whether fewer than `limit` were
  // noted within its window, and noting one. (Not one step: requests at the
  // same moment may each pass before their failures are noted.)
  bool Allows(std::string_view kind, std::string_view name, const RateLimit& limit, int64_t now);
  void Note(std::string_view kind, std::string_view name, int64_t now);

  // Forgets attempts older than `longestWindow`, at most every few minutes.
  void PruneNowAndThen(int64_t now, int64_t longestWindow);

  std::string Bucket(std::string_view kind, std::string_view name) const;

 private:
  Store& store_;
  std::string secret_;
  std::atomic<int64_t> lastPrune_{0};
};

}  // namespace server
