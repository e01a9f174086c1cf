#pragma once
// The stores the server tests run against: SQLite in a folder of its own, and
// PostgreSQL in a database of its own on the test cluster named by
// GLYPHDASH_TEST_POSTGRES (a libpq connection string in key=value form,
// without the password; GLYPHDASH_TEST_POSTGRES_PASSWORD_FILE holds that).
// scripts/pg-cluster makes such a cluster; scripts/test starts one.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "server/PgConnection.h"
#include "server/PgPool.h"
#include "server/PgCompetitionStore.h"
#include "server/PgOnboardingWeekStore.h"
#include "server/PgRaceStatsStore.h"
#include "server/PgShopStore.h"
#include "server/PgStore.h"
#include "server/OnboardingWeekStore.h"
#include "server/RaceStatsStore.h"
#include "server/SqliteShopStore.h"
#include "server/SqliteStore.h"
#include "support/TestWorld.h"

namespace testing_support {

// Why the PostgreSQL half is skipped, for GTEST_SKIP.
inline const char* kNoTestPostgres =
    "PostgreSQL half skipped: no test cluster (set GLYPHDASH_TEST_POSTGRES, e.g. with "
    "`eval \"$(scripts/pg-cluster start DIR)\"`; scripts/test does it)";

// The test cluster's base settings, or nullopt when the run has none.
inline std::optional<server::PgSettings> TestPostgres() {
  const char* connection = std::getenv("GLYPHDASH_TEST_POSTGRES");
  if (!connection || !*connection) return std::nullopt;
  server::PgSettings settings;
  settings.connection = connection;
  if (const char* file = std::getenv("GLYPHDASH_TEST_POSTGRES_PASSWORD_FILE"); file && *file) {
    std::ifstream in(file);
    std::getline(in, settings.password);
  }
  settings.connections = 4;
  return settings;
}

// A database of its own on the test cluster for one test, dropped at its end.
class TestPgDatabase {
 public:
  explicit TestPgDatabase(const server::PgSettings& base) : base_(base) {
    static std::atomic<int> made{0};
    name_ = "gd_test_" + std::to_string(::getpid()) + "_" + std::to_string(made++) + "_" +
            std::to_string(std::random_device{}() % 1000000);
    server::PgConnection admin(base_.connection, base_.password);
    admin.Exec(("CREATE DATABASE " + name_).c_str());
  }
  ~TestPgDatabase() {
    try {
      server::PgConnection admin(base_.connection, base_.password);
      admin.Exec(("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").c_str());
    } catch (...) {
      // The cluster is thrown away at the end of the run anyway.
    }
  }
  TestPgDatabase(const TestPgDatabase&) = delete;
  TestPgDatabase& operator=(const TestPgDatabase&) = delete;

  // Settings for a store on this database (a later dbname wins in libpq).
  server::PgSettings Settings(int connections = 4) const {
    server::PgSettings settings = base_;
    settings.connection += " dbname=" + name_;
    settings.connections = connections;
    return settings;
  }

 private:
  server::PgSettings base_;
  std::string name_;
};

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreKindName(StoreKind kind) { return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres"; }
// For the test lists: the kind's name, not its bytes.
inline void PrintTo(StoreKind kind, std::ostream* out) { *out << StoreKindName(kind); }

// One database of either kind; Open() makes a store on it, and each store
// opened is what another server process would have: its own connections.
class TestDatabase {
 public:
  // Skips nothing itself: check Available() first.
  explicit TestDatabase(StoreKind kind) : kind_(kind) {
    if (kind_ == StoreKind::Sqlite) {
      dir_ = MakeTempDir("store");
    } else if (auto base = TestPostgres()) {
      pg_ = std::make_unique<TestPgDatabase>(*base);
    }
  }
  ~TestDatabase() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  bool Available() const { return kind_ == StoreKind::Sqlite || pg_ != nullptr; }

  std::unique_ptr<server::Store> Open() const {
    if (kind_ == StoreKind::Sqlite) return std::make_unique<server::SqliteStore>(dir_ / "server.db");
    return std::make_unique<server::PgStore>(pg_->Settings());
  }
  // The shop's store on the same database; open a store first (it migrates).
  std::unique_ptr<server::ShopStore> OpenShop() const {
    if (kind_ == StoreKind::Sqlite) return std::make_unique<server::SqliteShopStore>(dir_ / "server.db");
    return std::make_unique<server::PgShopStore>(pg_->Settings());
  }
  // The first week's store on the same database.
  std::unique_ptr<server::OnboardingWeekStore> OpenWeek() const {
    if (kind_ == StoreKind::Sqlite) return std::make_unique<server::SqliteOnboardingWeekStore>(dir_ / "server.db");
    return std::make_unique<server::PgOnboardingWeekStore>(pg_->Settings());
  }
  // The competitions' store on the same database.
  std::unique_ptr<server::CompetitionStore> OpenCompetitions(const server::CompetitionSettings& settings) const {
    if (kind_ == StoreKind::Sqlite) return std::make_unique<server::SqliteCompetitionStore>(dir_ / "server.db", settings);
    return std::make_unique<server::PgCompetitionStore>(pg_->Settings(), settings);
  }
  // The race statistics' store on the same database.
  std::unique_ptr<server::RaceStatsStore> OpenRaceStats() const {
    if (kind_ == StoreKind::Sqlite) return std::make_unique<server::SqliteRaceStatsStore>(dir_ / "server.db");
    return std::make_unique<server::PgRaceStatsStore>(pg_->Settings());
  }
  // Runs constant SQL that both databases understand, on a connection of its
  // own (rows a test needs that no store call makes). False when it failed.
  bool Exec(const char* sql) const {
    if (kind_ == StoreKind::Postgres) {
      const auto settings = pg_->Settings();
      server::PgConnection connection(settings.connection, settings.password);
      connection.Exec(sql);
      return true;
    }
    sqlite3* db = nullptr;
    bool done = sqlite3_open((dir_ / "server.db").c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
  }
  // The number of migrations its kind of store runs.
  int NewestSchema() const {
    return static_cast<int>(kind_ == StoreKind::Sqlite ? server::SqliteStore::Migrations().size()
                                                       : server::PgStore::Migrations().size());
  }

 private:
  StoreKind kind_;
  std::filesystem::path dir_;
  std::unique_ptr<TestPgDatabase> pg_;
};

}  // namespace testing_support
