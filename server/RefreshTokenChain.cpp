#include "server/RefreshTokenChain.h"

namespace server {

RefreshTokenChain::Verdict RefreshTokenChain::Judge(const Token& token, int64_t now, const Rules& rules) {
  if (token.usedAt) {
    // A retry within the grace window passed the lifetime check at its first
    // use moments ago; only the time since that use counts now.
    return now - *token.usedAt <= rules.graceSeconds ? Verdict::Rotate : Verdict::Reused;
  }
  return token.createdAt < rules.notBefore ? Verdict::Expired : Verdict::Rotate;
}

}  // namespace server
