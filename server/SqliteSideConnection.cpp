#include "server/SqliteSideConnection.h"

#include "server/SqliteStatement.h"
#include "server/Store.h"

namespace server {

sqlite3* OpenSideConnection(const std::filesystem::path& database, const std::string& what) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw StoreError("cannot open the database for " + what);
  }
  try {
    sqlite3_busy_timeout(db, 5000);
    // The main store's background connection copies the log back; this one
    // never does it under a request.
    SqliteStatement::Exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0;");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  return db;
}

}  // namespace server
