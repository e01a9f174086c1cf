#include "server/SqliteStatementCache.h"

#include <sqlite3.h>

namespace server {

SqliteStatementCache::~SqliteStatementCache() { Clear(); }

sqlite3_stmt* SqliteStatementCache::Take(const std::string& sql) {
  // The slot stays (empty while its statement is out), so taking and giving
  // back allocate nothing.
  auto it = kept_.find(sql);
  if (it == kept_.end()) return nullptr;
  sqlite3_stmt* stmt = it->second;
  it->second = nullptr;
  return stmt;
}

void SqliteStatementCache::Give(const std::string& sql, sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  auto [it, added] = kept_.try_emplace(sql, stmt);
  if (added) return;
  if (it->second == nullptr) {
    it->second = stmt;
  } else {
    sqlite3_finalize(stmt);  // one of each is enough
  }
}

void SqliteStatementCache::Clear() {
  for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);  // no-op for an empty slot
  kept_.clear();
}

}  // namespace server
