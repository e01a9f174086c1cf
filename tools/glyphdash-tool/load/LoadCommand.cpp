/*
 * Turns the command line of `load` into LoadOptions and hands them to a LoadRun. Add registers the
 * options, most of them bound straight to fields of the caller's LoadOptions, which therefore must
 * outlive the parse. Run comes after that parse, once the fields hold their final values. The race
 * pause has its own reader because one text fills two fields.
 */
#include "tools/glyphdash-tool/load/LoadCommand.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "tools/glyphdash-tool/load/LoadRun.h"

namespace {

// "30-60" or "45": the pause between a child's races, in seconds.
std::string ReadRaceSeconds(const std::string& text, LoadOptions& options) {
  // "30-60" splits into "30" and "60"; "45" has no dash, so substr takes the whole text and both
  // ends become 45.
  const auto dash = text.find('-');
  try {
    size_t used = 0;
    const std::string lo = text.substr(0, dash);
    options.raceMinSeconds = std::stod(lo, &used);
    // stod stops at the first character it can't use, so "30s" gives 30 with used 2 of 3 and is
    // refused here.
    if (used != lo.size()) return "not a number of seconds: " + text;
    options.raceMaxSeconds = options.raceMinSeconds;
    if (dash != std::string::npos) {
      const std::string hi = text.substr(dash + 1);
      options.raceMaxSeconds = std::stod(hi, &used);
      if (used != hi.size()) return "not a number of seconds: " + text;
    }
  } catch (const std::exception&) {
    // stod throws on an empty part or a value out of range. A leading minus ends here too: "-5"
    // has its dash at 0, which leaves the first part empty.
    return "not a number of seconds: " + text;
  }
  if (options.raceMinSeconds < 0 || options.raceMaxSeconds < options.raceMinSeconds) {
    return "give the race pause as MIN-MAX seconds, 0 <= MIN <= MAX: " + text;
  }
  return {};
}

}  // namespace

CLI::App* LoadCommand::Add(CLI::App& app, LoadOptions& options) {
  auto* load = app.add_subcommand(
      "load", "play many simulated children against a server or a cluster and check that no change was lost");
  load->add_option("--players", options.players, "how many children play")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  // Both options write options.seconds (--minutes 5 stores 300), so they exclude each other below.
  auto* minutes = load->add_option_function<double>(
      "--minutes", [&options](double m) { options.seconds = m * 60; }, "how long they play");
  auto* seconds = load->add_option("--seconds", options.seconds, "how long they play, in seconds (for short runs)");
  minutes->check(CLI::PositiveNumber);
  seconds->check(CLI::PositiveNumber);
  minutes->excludes(seconds);
  // At least one address is needed: LoadRun takes a child's index modulo the number of servers.
  load->add_option("--server", options.servers, "the server's or balancer's address; several: spread the children")
      ->required()
      ->delimiter(',');
  load->add_option_function<std::string>(
      "--race-seconds",
      [&options](const std::string& text) {
        // The reader only returns a text; throwing it as a ValidationError is what makes the parse
        // fail with that message.
        if (auto problem = ReadRaceSeconds(text, options); !problem.empty()) throw CLI::ValidationError(problem);
      },
      "the pause between a child's races, MIN-MAX seconds (default 30-60)");
  // The field's default of -1 makes LoadRun work out the ramp: 15 s for a 60 s run, 30 s for a 300
  // s one.
  load->add_option("--ramp-seconds", options.rampSeconds,
                   "children start spread over this long (default: a quarter of the run, at most 30 s)");
  load->add_option("--settle-seconds", options.settleSeconds,
                   "how long unanswered changes keep being sent after the run")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  load->add_option("--purchase-chance", options.purchaseChance,
                   "the chance a child with enough coins buys an item after a race")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  load->add_option("--registered-share", options.registeredShare,
                   "the share of children who register and also report to the weekly competition")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  load->add_option("--ledger", options.ledgerFile, "write every child's acknowledged changes to this JSON file");
  load->add_option("--seed", options.seed, "the random seed (default: from the clock)");
  load->add_option("--progress-seconds", options.progressSeconds, "a progress line every this many seconds (0: none)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  options.settingsFile = std::string(GLYPHDASH_SOURCE_DIR) + "/assets/settings.json";
  // Set before --shop is registered, since capture_default_str copies the value the field has at
  // that moment into the help.
  options.shopFile = std::string(GLYPHDASH_SOURCE_DIR) + "/assets/data/shop.json";
  load->add_option("--shop", options.shopFile, "the shop catalogue the server sells from")->capture_default_str();
  return load;
}

int LoadCommand::Run(LoadOptions& options, std::ostream& out, std::ostream& progress) {
  // LoadRun keeps its own copy, so what it changes in the options doesn't reach the caller's.
  LoadRun run(options);
  return run.Run(out, progress);
}
