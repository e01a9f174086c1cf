/*
 * Stores refresh tokens as hashes and trades an old one for a new one. A login's first token
 * starts a chain, and each rotation adds a token that points to its parent and carries the same
 * chain id. Rotate reads the old row, lets RefreshTokenChain judge it, and then either deletes
 * rows or records the successor, all in one transaction.
 */
#include "server/SqliteRefreshTokens.h"

#include <optional>

#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"

namespace server {

void SqliteRefreshTokens::Add(sqlite3* db, const std::string& accountId, const std::string& tokenHash, int64_t now) {
  // The token's own hash is bound twice, as token_hash and as chain_id, so the first token names
  // the chain that its successors inherit.
  SqliteStatement(db,
                  "INSERT INTO refresh_tokens (token_hash, account_id, parent_hash, chain_id, created_at) "
                  "VALUES (?, ?, NULL, ?, ?)")
      .BindText(1, tokenHash)
      .BindText(2, accountId)
      .BindText(3, tokenHash)
      .BindInt(4, now)
      .Run();
}

RefreshRotation SqliteRefreshTokens::Rotate(sqlite3* db, const std::string& oldHash, const std::string& newHash,
                                            int64_t now, const RefreshTokenChain::Rules& rules) {
  SqliteTransaction transaction(db);
  std::string accountId, chainId;
  RefreshTokenChain::Token token;
  {
    SqliteStatement select(db,
                           "SELECT account_id, chain_id, created_at, used_at FROM refresh_tokens WHERE token_hash = ?");
    select.BindText(1, oldHash);
    if (!select.Step()) return {RefreshRotation::Outcome::Unknown, ""};
    accountId = select.Text(0);
    chainId = select.Text(1);
    token.createdAt = select.Int(2);
    if (!select.IsNull(3)) token.usedAt = select.Int(3);
  }
  switch (RefreshTokenChain::Judge(token, now, rules)) {
    case RefreshTokenChain::Verdict::Expired:
      // The deletion is committed before answering, since returning without the commit would not
      // keep it.
      SqliteStatement(db, "DELETE FROM refresh_tokens WHERE token_hash = ?").BindText(1, oldHash).Run();
      transaction.Commit();
      return {RefreshRotation::Outcome::Expired, ""};
    case RefreshTokenChain::Verdict::Reused:
      // Deleting by chain_id takes every token descended from the same first one, including the
      // newest, so none of them can be rotated again. Other chains of the account stay.
      SqliteStatement(db, "DELETE FROM refresh_tokens WHERE chain_id = ?").BindText(1, chainId).Run();
      transaction.Commit();
      return {RefreshRotation::Outcome::Reused, ""};
    case RefreshTokenChain::Verdict::Rotate:
      break;
  }
  // A token that was handed in before and may still rotate keeps its first used_at, so repeats
  // cannot move that time forward for later judgements.
  if (!token.usedAt) {
    SqliteStatement(db, "UPDATE refresh_tokens SET used_at = ? WHERE token_hash = ?")
        .BindInt(1, now)
        .BindText(2, oldHash)
        .Run();
  }
  // Tokens of the chain past their lifetime would be refused anyway; the
  // chain need not remember them.
  SqliteStatement(db, "DELETE FROM refresh_tokens WHERE chain_id = ? AND created_at < ? AND token_hash <> ?")
      .BindText(1, chainId)
      .BindInt(2, rules.notBefore)
      .BindText(3, oldHash)
      .Run();
  SqliteStatement(db,
                  "INSERT INTO refresh_tokens (token_hash, account_id, parent_hash, chain_id, created_at) "
                  "VALUES (?, ?, ?, ?, ?)")
      .BindText(1, newHash)
      .BindText(2, accountId)
      .BindText(3, oldHash)
      .BindText(4, chainId)
      .BindInt(5, now)
      .Run();
  transaction.Commit();
  return {RefreshRotation::Outcome::Rotated, accountId};
}

// Works by account rather than by chain, so it ends all of the account's chains at once.
void SqliteRefreshTokens::RevokeAll(sqlite3* db, const std::string& accountId) {
  SqliteStatement(db, "DELETE FROM refresh_tokens WHERE account_id = ?").BindText(1, accountId).Run();
}

}  // namespace server
