/*
 * Brings a database's schema up to the last migration in the list and returns that version number.
 * The list is checked first, then reading the stored version, running the missing migrations and
 * writing the new version all happen inside one transaction that commits at the very end.
 */
#include "server/SqliteMigrator.h"

#include "server/SqliteStatement.h"
#include "server/SqliteTransaction.h"
#include "server/Store.h"

namespace server {

int SqliteMigrator::Migrate(sqlite3* db, const std::vector<SqliteMigration>& migrations) {
  for (size_t i = 0; i < migrations.size(); ++i) {
    if (migrations[i].version != static_cast<int>(i) + 1) throw StoreError("migrations are not numbered 1, 2, 3, ...");
  }
  const int newest = static_cast<int>(migrations.size());

  SqliteTransaction transaction(db);
  SqliteStatement::Exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  int current = 0;
  {
    SqliteStatement select(db, "SELECT version FROM schema_version");
    if (select.Step()) {
      current = static_cast<int>(select.Int(0));
    } else {
      // A fresh table gets its single row here, because the final UPDATE has no WHERE and would
      // change nothing in an empty table.
      SqliteStatement(db, "INSERT INTO schema_version (version) VALUES (0)").Run();
    }
  }
  if (current > newest) {
    throw StoreError("the database has schema version " + std::to_string(current) + ", newer than this server's " +
                     std::to_string(newest));
  }
  // With current 3 and newest 5, this runs the entries at index 3 and 4. The numbering check above
  // is what makes v - 1 the right index.
  for (int v = current + 1; v <= newest; ++v) {
    try {
      SqliteStatement::Exec(db, migrations[static_cast<size_t>(v - 1)].sql.c_str());
    } catch (const StoreError& e) {
      throw StoreError("migration to schema version " + std::to_string(v) + " failed: " + e.what());
    }
  }
  if (newest > current) SqliteStatement(db, "UPDATE schema_version SET version = ?").BindInt(1, newest).Run();
  transaction.Commit();
  return newest;
}

}  // namespace server
