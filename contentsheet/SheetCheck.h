#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace contentsheet {

// The rules a content sheet is held to before anyone plays it: refused
// exactly when the game would load nothing from it (SheetFormat), warned of
// what makes a poor game. `glyphdash-tool sheet check` and the server's
// start and reload run this one check.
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
  // "FILE:LINE" or, for the whole sheet, "FILE": how findings are named.
  static std::string Where(const std::string& file, int line);
  // "3 topics, 4 subjects, 10 rows".
  static std::string Counts(const Report& report);
};

}  // namespace contentsheet
