#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "contentsheet/SheetCheck.h"

// `glyphdash-tool sheet check FILE` and `sheet fix FILE [-o OUT]`: the shared
// sheet check (the game's own rules) and the normal form the server serves,
// for a teacher's file on disk.
class SheetCommands {
 public:
  using Options = contentsheet::SheetCheck::Options;

  // Prints the report as "FILE:LINE: error|warning: ..." lines and a summary;
  // returns the exit code (1 for a refused or unreadable sheet). A sheet
  // refused only for its line ends or byte-order mark gets `sheet fix`
  // suggested.
  static int Check(const std::string& file, const Options& options, std::ostream& out, std::ostream& err);
  // Writes the normalised sheet to `output` (the file itself when absent),
  // says what changed, then checks the result: 0 when the game loads it.
  static int Fix(const std::string& file, const std::optional<std::string>& output, const Options& options,
                 std::ostream& out, std::ostream& err);
};
