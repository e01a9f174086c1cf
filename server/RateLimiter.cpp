/*
 * Turns a kind and a name into a keyed bucket, then counts events in that bucket through the
 * store. Take does check and count in one store call, while Allows only reads and relies on Note
 * to add. The caller supplies every time, in seconds.
 */
#include "server/RateLimiter.h"

#include "server/Crypto.h"

namespace server {

namespace {
constexpr int64_t kPruneEverySeconds = 300;
}  // namespace

RateLimiter::RateLimiter(Store& store, std::string secret) : store_(store), secret_(std::move(secret)) {}

std::string RateLimiter::Bucket(std::string_view kind, std::string_view name) const {
  // The kind is hashed too, so that one name has unrelated keys in each kind.
  std::string message(kind);
  // Keeps the parts apart: without it, "ab" with "c" would hash like "a" with "bc".
  message += '\n';
  message += name;
  return std::string(kind) + "/" + Crypto::Hex(Crypto::HmacSha256(secret_, message));
}

bool RateLimiter::Take(std::string_view kind, std::string_view name, const RateLimit& limit, int64_t now) {
  return store_.TakeRateSlot(Bucket(kind, name), now, limit.windowSeconds, limit.count);
}

bool RateLimiter::Allows(std::string_view kind, std::string_view name, const RateLimit& limit, int64_t now) {
  return store_.CountRateEvents(Bucket(kind, name), now - limit.windowSeconds) < limit.count;
}

void RateLimiter::Note(std::string_view kind, std::string_view name, int64_t now) {
  store_.AddRateEvent(Bucket(kind, name), now);
}

void RateLimiter::PruneNowAndThen(int64_t now, int64_t longestWindow) {
  int64_t last = lastPrune_.load();
  // The exchange succeeds only while lastPrune_ still holds the value read, so of several threads
  // arriving together one prunes.
  if (now - last < kPruneEverySeconds || !lastPrune_.compare_exchange_strong(last, now)) return;
  store_.PruneRateEvents(now - longestWindow);
}

}  // namespace server
