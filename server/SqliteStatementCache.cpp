#include "server/SqliteStatementCache.h"

#include <sqlite3.h>

namespace server {

SqliteStatementCache::~SqliteStatementCache() { Clear(); }

sqlite3_stmt* SqliteStatementCache::Take(const std::string& sql) {
  auto it = kept_.find(sql);
  if (it == kept_.end()) return nullptr;
  sqlite3_stmt* stmt = it->second;
  kept_.erase(it);
  return stmt;
}

void SqliteStatementCache::Give(const std::string& sql, sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  auto [it, added] = kept_.emplace(sql, stmt);
  if (!added) sqlite3_finalize(stmt);  // one of each is enough
}

void SqliteStatementCache::Clear() {
  for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);
  kept_.clear();
}

}  // namespace server
