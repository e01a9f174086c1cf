#pragma once
#include <cstdint>
#include <string>

#include "server/RefreshTokenChain.h"
#include "server/Store.h"

struct sqlite3;

namespace server {

// The refresh tokens' table (see RefreshTokenChain for the rules). Each call
// runs in one transaction on `db`; the caller holds the store's lock.
//
// A row is one token, kept only as its hash: the chain it belongs to (the
// hash of the chain's first token), the token it replaced (NULL for the
// first), when it was made and when it was first handed in (NULL until then).
class SqliteRefreshTokens {
 public:
  // Starts a new chain with this token.
  static void Add(sqlite3* db, const std::string& accountId, const std::string& tokenHash, int64_t now);
  static RefreshRotation Rotate(sqlite3* db, const std::string& oldHash, const std::string& newHash, int64_t now,
                                const RefreshTokenChain::Rules& rules);
  static void RevokeAll(sqlite3* db, const std::string& accountId);
};

}  // namespace server
