#pragma once

struct sqlite3;

namespace server {

class SqliteStatementCache;

// BEGIN IMMEDIATE on construction, so that the write lock is taken before the
// first read and two writers never deadlock; rolled back unless committed.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(sqlite3* db);
  // Takes BEGIN and COMMIT from `cache` instead of preparing them again (for
  // the transactions a busy server runs all the time).
  SqliteTransaction(sqlite3* db, SqliteStatementCache& cache);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void Commit();

 private:
  sqlite3* db_;
  SqliteStatementCache* cache_ = nullptr;
  bool done_ = false;
};

}  // namespace server
