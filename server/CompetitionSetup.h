#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "server/AccountService.h"
#include "server/CompetitionService.h"
#include "server/CompetitionStore.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace CLI {
class App;
}

namespace server {

// The competitions' part of the server's start-up: their store and service,
// the groups of the configured data file, the clock, and the operator's
// commands ("glyphdash-server group add NAME", "group list").
class CompetitionSetup {
 public:
  struct Options {
    // A file holding the current time in whole seconds since 1970 (UTC), read
    // on every request: lets tests and classroom demos move to a week's end.
    std::string clockFile;
    std::string groupName;
    enum class Command { None, AddGroup, ListGroups } command = Command::None;
    explicit operator bool() const { return command != Command::None; }
  };
  static void AddOptions(CLI::App& app, Options& options);

  // Throws ConfigError for a bad groups file, StoreError for the database.
  CompetitionSetup(const std::filesystem::path& database, AccountService& accounts, Store& store,
                   const ServerConfig& config, const Options& options);
  // On a competitions' store already open (of any database).
  CompetitionSetup(std::unique_ptr<CompetitionStore> competitions, AccountService& accounts, Store& store,
                   const ServerConfig& config, const Options& options);

  CompetitionService& service() { return *service_; }
  // The server's clock of these options (the clock file's, or the real one);
  // the first week's rewards follow the same clock.
  static AccountService::Clock ClockOf(const Options& options);
  // Runs the operator's command; the process's exit code.
  int RunCommand(const Options& options);

 private:
  void AddGroupsOfFile(const std::filesystem::path& file);

  std::unique_ptr<CompetitionStore> store_;
  std::unique_ptr<CompetitionService> service_;
};

}  // namespace server
