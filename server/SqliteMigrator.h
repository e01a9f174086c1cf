#pragma once
#include <string>
#include <vector>

struct sqlite3;

namespace server {

struct SqliteMigration {
  int version;      // 1, 2, 3, ... in order
  std::string sql;  // constant schema text
};

// Brings a database to the newest schema. The version lives in the table
// schema_version; all pending migrations run in one transaction, so a failure
// leaves the database exactly as it was, and several processes starting at
// once apply each migration once.
class SqliteMigrator {
 public:
  // Returns the version reached. Throws StoreError when a migration fails or
  // the database was made by a newer server (its data must not be touched).
  static int Migrate(sqlite3* db, const std::vector<SqliteMigration>& migrations);
};

}  // namespace server
