#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "server/CompetitionStore.h"
#include "server/OnboardingWeekStore.h"
#include "server/RaceStatsStore.h"
#include "server/ServerConfig.h"
#include "server/ShopStore.h"
#include "server/Store.h"

namespace server {

// Every store of one server process, on the database the configuration
// names: the SQLite file `sqliteFile`, or PostgreSQL. The main store opens
// (and migrates) first, then the others on the same database.
struct StoreSet {
  std::unique_ptr<Store> main;
  std::unique_ptr<ShopStore> shop;
  std::unique_ptr<CompetitionStore> competitions;
  std::unique_ptr<RaceStatsStore> raceStats;
  std::unique_ptr<OnboardingWeekStore> week;
  // For the log: the file, or that it is PostgreSQL (never the password).
  std::string description;

  // Throws StoreError when the database cannot be opened, ConfigError when
  // the password file is wrong.
  static StoreSet Open(const ServerConfig& config, const std::filesystem::path& sqliteFile);
};

}  // namespace server
