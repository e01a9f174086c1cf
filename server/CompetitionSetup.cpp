/*
 * Joins the competitions' store and service at start-up, makes the groups of the configured file,
 * and carries out the operator's group commands. AddOptions has to run before the command line is
 * parsed; the filled Options then choose the clock for the constructor and the command for
 * RunCommand. Groups are added through the service, whether from the file or by the operator, so
 * both follow the same rules, while listing reads the store directly.
 */
#include "server/CompetitionSetup.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace server {

namespace {

AccountService::Clock ClockOfFile(const std::string& file) {
  if (file.empty()) return AccountService::SystemClock;
  // The path is captured by value because the clock outlives this call's argument. The file is
  // opened again on each call, so a new time written to it counts from the next reading.
  return [file] {
    std::ifstream in(file);
    long long seconds = 0;
    // A file being rewritten may read empty for a moment; the real time stands in.
    if (in >> seconds) return static_cast<int64_t>(seconds);
    return AccountService::SystemClock();
  };
}

}  // namespace

AccountService::Clock CompetitionSetup::ClockOf(const Options& options) { return ClockOfFile(options.clockFile); }

void CompetitionSetup::AddOptions(CLI::App& app, Options& o) {
  app.add_option("--clock-file", o.clockFile,
                 "read the current time of the competitions, the first week, race statistics and the family page (seconds since 1970, UTC) from this file; for tests and demos");
  CLI::App* group = app.add_subcommand("group", "the competition groups (then exit)");
  group->require_subcommand(1);
  CLI::App* add = group->add_subcommand("add", "make a group for the weekly competitions");
  add->add_option("name", o.groupName, "the group's name, as children will see it")->required();
  // The callbacks write through a reference, so the Options object must still exist when the
  // command line is parsed.
  add->callback([&o] { o.command = Options::Command::AddGroup; });
  group->add_subcommand("list", "list the groups and their numbers of members")->callback([&o] {
    o.command = Options::Command::ListGroups;
  });
}

CompetitionSetup::CompetitionSetup(const std::filesystem::path& database, AccountService& accounts, Store& store,
                                   const ServerConfig& config, const Options& options)
    : CompetitionSetup(std::make_unique<SqliteCompetitionStore>(database, config.competition), accounts, store, config,
                       options) {}

// store_ is declared before service_, so it is built first and *store_ is valid for the service;
// at destruction the service goes first.
CompetitionSetup::CompetitionSetup(std::unique_ptr<CompetitionStore> competitions, AccountService& accounts,
                                   Store& store, const ServerConfig& config, const Options& options)
    : store_(std::move(competitions)),
      service_(std::make_unique<CompetitionService>(accounts, store, *store_, config.competition,
                                                    ClockOf(options))) {
  if (!config.competition.groupsFile.empty()) AddGroupsOfFile(config.competition.groupsFile);
}

void CompetitionSetup::AddGroupsOfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError("cannot read the groups file " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  auto names = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  // With exceptions off, broken JSON gives a discarded value, which is no array, so it ends in
  // this same error.
  if (!names.is_array()) throw ConfigError(file.string() + " must be a JSON list of group names");
  for (const auto& name : names) {
    if (!name.is_string()) throw ConfigError(file.string() + " must list group names as text");
    // A group that is there already stays as it is (with its members).
    auto added = service_->AddGroup(name.get<std::string>());
    // Both alternatives are strings, so the index tells them apart: 0 is the uuid, 1 the problem.
    // The text must match AddGroup's message exactly, or a second start with the same file would
    // fail.
    if (added.index() == 1 && std::get<1>(added) != "a group of that name exists") {
      throw ConfigError(file.string() + ": " + std::get<1>(added));
    }
  }
}

int CompetitionSetup::RunCommand(const Options& options) {
  if (options.command == Options::Command::AddGroup) {
    auto added = service_->AddGroup(options.groupName);
    if (added.index() == 1) {
      std::fprintf(stderr, "glyphdash-server: cannot add the group: %s\n", std::get<1>(added).c_str());
      return 1;
    }
    std::printf("added group %s\n", std::get<0>(added).c_str());
    return 0;
  }
  for (const auto& g : store_->ListGroups()) {
    std::printf("%s\t%lld/%lld\t%s\n", g.uuid.c_str(), static_cast<long long>(g.members),
                static_cast<long long>(CompetitionService::kMaxUsersInGroup), g.name.c_str());
  }
  return 0;
}

}  // namespace server
