#pragma once
#include <iosfwd>

#include "tools/glyphdash-tool/load/LoadOptions.h"

namespace CLI {
class App;
}

// The `load` subcommand of glyphdash-tool: its options and its run.
class LoadCommand {
 public:
  static CLI::App* Add(CLI::App& app, LoadOptions& options);
  // Figures and the consistency check to `out`, progress to `progress`.
  static int Run(LoadOptions& options, std::ostream& out, std::ostream& progress);
};
