/*
 * Builds the stores of one process on a single database, choosing PostgreSQL or SQLite from the
 * configuration. Both branches fill the same interface pointers, so callers need not know which
 * was chosen. If a constructor throws, the stores already made are destroyed with the local set.
 */
#include "server/StoreSet.h"

#include <algorithm>

#include "server/PgCompetitionStore.h"
#include "server/PgOnboardingWeekStore.h"
#include "server/PgRaceStatsStore.h"
#include "server/PgShopStore.h"
#include "server/PgStore.h"
#include "server/SqliteShopStore.h"
#include "server/SqliteStore.h"

namespace server {

StoreSet StoreSet::Open(const ServerConfig& config, const std::filesystem::path& sqliteFile) {
  StoreSet set;
  if (config.store.kind == StoreSettings::Kind::Postgres) {
    // The password is read once here, and the side stores get it with their copy of these
    // settings.
    PgSettings pg{config.store.connection, config.store.ReadPassword(), config.store.connections};
    set.main = std::make_unique<PgStore>(pg);
    // The side stores answer fewer requests: a few connections each, so
    // that several processes stay well inside the server's connection limit
    // (100 by default).
    PgSettings side = pg;
    // Never below two: 20 connections give 5 to each side store, while 4 would give 1 and are
    // raised to 2.
    side.connections = std::max(2, pg.connections / 4);
    set.shop = std::make_unique<PgShopStore>(side);
    set.competitions = std::make_unique<PgCompetitionStore>(side, config.competition);
    set.raceStats = std::make_unique<PgRaceStatsStore>(side);
    set.week = std::make_unique<PgOnboardingWeekStore>(side);
    set.description = "PostgreSQL";
  } else {
    // A bare file name has no parent path, so there is no directory to create.
    if (sqliteFile.has_parent_path()) std::filesystem::create_directories(sqliteFile.parent_path());
    set.main = std::make_unique<SqliteStore>(sqliteFile);
    set.shop = std::make_unique<SqliteShopStore>(sqliteFile);
    set.competitions = std::make_unique<SqliteCompetitionStore>(sqliteFile, config.competition);
    set.raceStats = std::make_unique<SqliteRaceStatsStore>(sqliteFile);
    set.week = std::make_unique<SqliteOnboardingWeekStore>(sqliteFile);
    set.description = sqliteFile.string();
  }
  return set;
}

}  // namespace server
