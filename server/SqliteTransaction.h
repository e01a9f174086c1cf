#pragma once

struct sqlite3;

namespace server {

// BEGIN IMMEDIATE on construction, so that the write lock is taken before the
// first read and two writers never deadlock; rolled back unless committed.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(sqlite3* db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void Commit();

 private:
  sqlite3* db_;
  bool done_ = false;
};

}  // namespace server
