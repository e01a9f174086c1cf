/*
 * Opens a write transaction on construction and closes it through Commit or the destructor, with
 * done_ telling the destructor whether a rollback is still due.
 */
#include "server/SqliteTransaction.h"

#include <sqlite3.h>

#include "server/SqliteStatement.h"

namespace server {

SqliteTransaction::SqliteTransaction(sqlite3* db) : db_(db) { SqliteStatement::Exec(db_, "BEGIN IMMEDIATE"); }

SqliteTransaction::SqliteTransaction(sqlite3* db, SqliteStatementCache& cache) : db_(db), cache_(&cache) {
  SqliteStatement(db_, "BEGIN IMMEDIATE", cache).Run();
}

SqliteTransaction::~SqliteTransaction() {
  if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
  if (cache_) {
    SqliteStatement(db_, "COMMIT", *cache_).Run();
  } else {
    SqliteStatement::Exec(db_, "COMMIT");
  }
  // Set last: if COMMIT throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace server
