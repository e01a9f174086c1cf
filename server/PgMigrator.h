#pragma once
#include <vector>

#include "server/PgConnection.h"
#include "server/SqliteMigrator.h"

namespace server {

// The PostgreSQL form of SqliteMigrator: the version lives in schema_version,
// all pending migrations run in one transaction, and an advisory lock makes
// several processes starting at once apply each migration once.
class PgMigrator {
 public:
  // Returns the version reached. Throws StoreError when a migration fails or
  // the database was made by a newer server.
  static int Migrate(PgConnection& connection, const std::vector<SqliteMigration>& migrations);
};

}  // namespace server
