#pragma once
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// Prepared statements of one connection kept for reuse, by their SQL text:
// preparing costs more than running the small statements of a request, and it
// happens while the store is locked. Used under the store's lock only.
class SqliteStatementCache {
 public:
  SqliteStatementCache() = default;
  ~SqliteStatementCache();
  SqliteStatementCache(const SqliteStatementCache&) = delete;
  SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

  // A statement for `sql` that nobody else uses now, or nullptr when none is
  // kept (then the caller prepares one).
  sqlite3_stmt* Take(const std::string& sql);
  // Resets the statement and keeps it for the next Take.
  void Give(const std::string& sql, sqlite3_stmt* stmt);
  // Finalizes every kept statement (before the connection closes).
  void Clear();

 private:
  std::unordered_map<std::string, sqlite3_stmt*> kept_;
};

}  // namespace server
