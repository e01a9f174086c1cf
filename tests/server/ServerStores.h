#pragma once
// The database a server under test runs on, read by the test itself: the
// SQLite file beside it, or its PostgreSQL database (ServerProcess.h).
#include <sqlite3.h>

#include <memory>
#include <string>

#include "ServerProcess.h"
#include "server/PgConnection.h"
#include "server/PgPool.h"
#include "server/PgStore.h"
#include "server/SqliteStore.h"

namespace server_testing {

// A store on the server's database, as another process would open it.
inline std::unique_ptr<server::Store> OpenStore(const ServerProcess& s) {
  if (s.Postgres().On()) {
    server::PgSettings settings;
    settings.connection = s.Postgres().Connection();
    settings.password = s.Postgres().Password();
    settings.connections = 2;
    return std::make_unique<server::PgStore>(settings);
  }
  return std::make_unique<server::SqliteStore>(s.Database());
}

// The first column of the first row of SQL both databases understand, as
// text ("" without a row).
inline std::string QueryText(const ServerProcess& s, const std::string& sql) {
  if (s.Postgres().On()) {
    server::PgConnection c(s.Postgres().Connection(), s.Postgres().Password());
    auto rows = c.Run(sql.c_str());
    return rows.Rows() > 0 ? rows.Text(0, 0) : "";
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(s.Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  std::string out;
  if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace server_testing
