// The store's migrations on PostgreSQL: SqliteStore's own, version for
// version, in PostgreSQL's types (PgDialect), so both databases have the
// same tables.
#include "server/PgDialect.h"
#include "server/PgStore.h"
#include "server/SqliteStore.h"

namespace server {

namespace {

// Version 4 cleaned analytics documents kept before with SQLite's JSON
// functions; no PostgreSQL database ever held documents of that older form
// (the store came later), so only the rate buckets are forgotten.
constexpr int kForgetIdentities = 4;
constexpr const char* kForgetIdentitiesOnPg = "DELETE FROM rate_events;";

}  // namespace

const std::vector<SqliteMigration>& PgStore::Migrations() {
  static const std::vector<SqliteMigration> migrations = [] {
    std::vector<SqliteMigration> list;
    for (const SqliteMigration& m : SqliteStore::Migrations()) {
      list.push_back({m.version, m.version == kForgetIdentities ? kForgetIdentitiesOnPg : PgSchemaFromSqlite(m.sql)});
    }
    return list;
  }();
  return migrations;
}

}  // namespace server
