#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "contentsheet/SheetFormat.h"
#include "game/content/ParsedConfigData.h"
#include "game/content/SingleLineData.h"

// The content sheet as the game keeps it. The text format and its rules are
// contentsheet::SheetFormat's (see there), which `glyphdash-tool sheet check`
// and the server read through as well, so all three refuse the same sheets;
// this class turns its rows into the game's content model.
class ContentSheet {
 public:
  static constexpr const auto& kColumns = contentsheet::SheetFormat::kColumns;

  // One row of the sheet, with the 1-based line it came from.
  struct Row {
    int line = 0;
    std::string topic;
    std::string subject;
    SingleLineData data;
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

  // Adds the rows to the content as a load does: topics and subjects found by
  // name or created, rows and boss words appended.
  static void AddTo(ParsedConfigData& content, std::vector<Row> rows);

  // The text split at "\n" after turning "\r\n" into "\n".
  static std::vector<std::string_view> SplitLines(std::string_view text, std::string& normalised);
  static std::vector<std::string_view> SplitFields(std::string_view line);
  // Boss words of one row: split at every comma, nothing trimmed; none when empty.
  static std::vector<std::string> SplitBossWords(std::string_view field);
};
