#pragma once
#include <cstdint>
#include <optional>

namespace server {

// The rules of one sign-in's line of refresh tokens. Every sign-in starts a
// chain; every refresh hands in one token of it and gets a new one (a child)
// in the same chain. A token that has been handed in once stays known, so
// that its reuse can be told apart from a token nobody ever had:
//
// - a token not yet handed in gets a child, unless it is older than the
//   tokens' lifetime;
// - a token handed in less than `graceSeconds` ago gets another child, alike
//   the first: the device lost the answer, or sent the same refresh twice;
// - a token handed in longer ago than that is in somebody else's hands too
//   (the device moved on to its child long since): the whole chain is
//   revoked, so the thief's copy and the player's both stop working.
class RefreshTokenChain {
 public:
  struct Rules {
    // Tokens made before this time are refused (their lifetime is over).
    int64_t notBefore = 0;
    int64_t graceSeconds = 60;
  };
  struct Token {
    int64_t createdAt = 0;
    std::optional<int64_t> usedAt;  // when it was first handed in
  };
  enum class Verdict { Rotate, Expired, Reused };

  static Verdict Judge(const Token& token, int64_t now, const Rules& rules);
};

}  // namespace server
