/*
 * Brings the schema up to the newest known version by running the missing migrations in order. The
 * version number is committed together with the changes, so a failed run leaves both as they were.
 */
#include "server/PgMigrator.h"

namespace server {

namespace {

// Any constant of this program; every server process takes the same one.
constexpr const char* kLockMigrations = "SELECT pg_advisory_xact_lock(7150124)";

}  // namespace

int PgMigrator::Migrate(PgConnection& connection, const std::vector<SqliteMigration>& migrations) {
  // Version v must sit at index v - 1, which is how the loop below finds it.
  for (size_t i = 0; i < migrations.size(); ++i) {
    if (migrations[i].version != static_cast<int>(i) + 1) throw StoreError("migrations are not numbered 1, 2, 3, ...");
  }
  const int newest = static_cast<int>(migrations.size());
  return InPgTransaction(connection, [&](PgConnection& c) {
    // Taken before the version is read, so a process that waited here sees what the other one
    // committed. The lock ends with the transaction.
    c.Run(kLockMigrations);
    c.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int current = 0;
    {
      PgResult select = c.Run("SELECT version FROM schema_version");
      if (select.Rows() > 0) {
        current = static_cast<int>(select.Int(0, 0));
      } else {
        c.Run("INSERT INTO schema_version (version) VALUES (0)");
      }
    }
    if (current > newest) {
      throw StoreError("the database has schema version " + std::to_string(current) + ", newer than this server's " +
                       std::to_string(newest));
    }
    for (int v = current + 1; v <= newest; ++v) {
      try {
        c.Exec(migrations[static_cast<size_t>(v - 1)].sql.c_str());
      } catch (const StoreError& e) {
        // Rethrown as a plain StoreError, which InPgTransaction rolls back but does not retry.
        throw StoreError("migration to schema version " + std::to_string(v) + " failed: " + e.what());
      }
    }
    if (newest > current) c.Run("UPDATE schema_version SET version = $1", PgParams().Int(newest));
    return newest;
  });
}

}  // namespace server
