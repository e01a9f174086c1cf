#pragma once
#include <string>

namespace server {

// The few places where PostgreSQL's SQL differs from SQLite's, for schema
// text written once for both: SQLite's INTEGER is 64 bits (BIGINT), an
// INTEGER PRIMARY KEY numbers its rows by itself (BIGSERIAL), REAL is a
// double and BLOB is BYTEA.
std::string PgSchemaFromSqlite(const std::string& sqliteSchema);

}  // namespace server
