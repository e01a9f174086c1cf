#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// `glyphdash-tool sheet check FILE`: reads a content sheet with the game's own
// parser, so it refuses exactly what the game refuses, and warns of what
// makes a poor game.
class SheetCheck {
 public:
  struct Options {
    // Sections of the topic wheel: every section but the boss's needs its
    // own topic.
    int sections = 6;
    // Races of a tournament: rows 0 to 3 of one subject.
    int rowsPerTournament = 4;
    // The texts the question popup's buttons send; correctAnswer must be one.
    std::vector<std::string> answerTexts{"A", "B", "C", "D"};
  };

  struct Finding {
    int line = 0;  // 1-based; 0 when it concerns the whole sheet
    std::string message;
  };

  struct Report {
    bool refused = false;
    Finding error;
    std::vector<Finding> warnings;
    int topics = 0;
    int subjects = 0;
    int rows = 0;
  };

  static Report Check(std::string_view text, const Options& options);
  // Prints the report as "FILE:LINE: error|warning: ..." lines and a summary;
  // returns the exit code (1 for a refused or unreadable sheet).
  static int Run(const std::string& file, const Options& options, std::ostream& out, std::ostream& err);
};
