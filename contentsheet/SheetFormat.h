#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace contentsheet {

// The content sheet's text format, as the game reads it: tab-separated
// fields, "\n" between lines ("\r\n" counts as "\n"), a header line naming
// the columns in any order. The ten columns below must all be there, no name
// may occur twice, every row needs at least as many fields as the header
// (more are ignored) and the text must not end with a line break (that empty
// last line would be a row of one field). Fields are taken exactly as they
// stand.
//
// The game, `glyphdash-tool sheet check` and the server all read sheets
// through here, so they refuse exactly the same sheets.
class SheetFormat {
 public:
  static constexpr const char* kColumns[] = {"topic",   "subject", "sentence", "question",      "answerA",
                                             "answerB", "answerC", "answerD",  "correctAnswer", "bossWords"};

  // One row of the sheet, with the 1-based line it came from.
  struct Row {
    int line = 0;
    std::string topic;
    std::string subject;
    std::string sentence;
    std::string question;
    std::string answerA;
    std::string answerB;
    std::string answerC;
    std::string answerD;
    std::string correctAnswer;
    std::string bossWords;
  };

  struct Result {
    bool ok = false;
    // When refused: the 1-based line at fault and why.
    int errorLine = 0;
    std::string error;
    std::vector<std::string> header;
    std::vector<Row> rows;
  };

  // Reads a whole sheet; nothing partial comes back from a refused one.
  static Result Parse(std::string_view text);

  // The text split at "\n" after turning "\r\n" into "\n".
  static std::vector<std::string_view> SplitLines(std::string_view text, std::string& normalised);
  static std::vector<std::string_view> SplitFields(std::string_view line);
  // Boss words of one row: split at every comma, nothing trimmed; none when empty.
  static std::vector<std::string> SplitBossWords(std::string_view field);
};

}  // namespace contentsheet
