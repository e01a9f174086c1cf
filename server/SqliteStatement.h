#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStatementCache;

// One prepared statement. Values only ever reach SQL through the Bind calls;
// the SQL text itself is always a constant of this program. Failures throw
// StoreError.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  // Reuses a statement kept in `cache` and gives it back when done.
  SqliteStatement(sqlite3* db, const char* sql, SqliteStatementCache& cache);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1, as in SQLite.
  SqliteStatement& BindText(int index, std::string_view text);
  SqliteStatement& BindBlob(int index, std::string_view bytes);
  SqliteStatement& BindInt(int index, int64_t value);
  SqliteStatement& BindReal(int index, double value);
  SqliteStatement& BindNull(int index);

  // True while there is a row to read; false once the statement is done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  // Columns count from 0. NULL reads as empty text or 0.
  std::string Text(int column) const;
  std::string Blob(int column) const;
  int64_t Int(int column) const;
  double Real(int column) const;
  bool IsNull(int column) const;

  // Runs constant SQL text that may hold several statements (schema changes,
  // pragmas, transaction control).
  static void Exec(sqlite3* db, const char* sql);

 private:
  void Check(int rc, const char* what) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  SqliteStatementCache* cache_ = nullptr;
  const char* sql_ = nullptr;
};

}  // namespace server
