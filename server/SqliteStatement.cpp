/*
 * Wraps one prepared SQLite statement: construct it, bind values, step through rows or Run it, and
 * read columns after a Step that returned true. SQLite failures in preparing, binding and running
 * become StoreError, and the destructor releases the statement or hands it back to the cache.
 * Parameter indexes start at 1, column indexes at 0.
 */
#include "server/SqliteStatement.h"

#include <sqlite3.h>

#include "server/SqliteStatementCache.h"
#include "server/Store.h"

namespace server {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
  Check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), "preparing a statement");
}

// Prepares only when the cache has nothing for this SQL text. The text is kept as the key under
// which the destructor gives the statement back.
SqliteStatement::SqliteStatement(sqlite3* db, const char* sql, SqliteStatementCache& cache)
    : db_(db), stmt_(cache.Take(sql)), cache_(&cache), sql_(sql) {
  if (!stmt_) Check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), "preparing a statement");
}

SqliteStatement::~SqliteStatement() {
  if (cache_ && stmt_) {
    cache_->Give(sql_, stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
}

void SqliteStatement::Check(int rc, const char* what) const {
  if (rc != SQLITE_OK) throw StoreError(std::string("database error while ") + what + ": " + sqlite3_errmsg(db_));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's string may be gone
// before Step.
SqliteStatement& SqliteStatement::BindText(int index, std::string_view text) {
  Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "binding");
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
  Check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT), "binding");
  return *this;
}

SqliteStatement& SqliteStatement::BindInt(int index, int64_t value) {
  Check(sqlite3_bind_int64(stmt_, index, value), "binding");
  return *this;
}

SqliteStatement& SqliteStatement::BindReal(int index, double value) {
  Check(sqlite3_bind_double(stmt_, index, value), "binding");
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  Check(sqlite3_bind_null(stmt_, index), "binding");
  return *this;
}

// True means a row is ready, and its columns must be read before the next Step; false means the
// statement has finished.
bool SqliteStatement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw StoreError(std::string("database error while running a statement: ") + sqlite3_errmsg(db_));
}

// Steps to the end and discards rows, so it suits writes.
void SqliteStatement::Run() {
  while (Step()) {
  }
}

// The length is asked for after the text, because fetching it may convert the value and change its
// size. NULL becomes an empty string.
std::string SqliteStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string SqliteStatement::Blob(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  if (!data) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

// NULL reads as 0 here, so a column where the two differ needs IsNull first.
int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// Runs text that may hold several statements, without parameters. SQLite allocates the message, so
// it is copied and freed before the throw.
void SqliteStatement::Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw StoreError("database error: " + text);
  }
}

}  // namespace server
