// The sheet as spreadsheet programs and editors save it, brought to the form
// the game loads, and nothing else changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contentsheet/SheetCheck.h"
#include "contentsheet/SheetNormaliser.h"

namespace {

using contentsheet::SheetCheck;
using contentsheet::SheetNormaliser;

const std::string kHeader =
    "topic\tsubject\tsentence\tquestion\tanswerA\tanswerB\tanswerC\tanswerD\tcorrectAnswer\tbossWords";
const std::string kRow = "Space\tMoon\t the moon  \t\"Why?\"\t A\tB\tC\tD\tA\tmoon, star";

TEST(SheetNormaliser, TakesLineEndsTheMarkAndTheEndAndNothingElse) {
  const std::string packed = kHeader + "\n" + kRow + "\n" + kRow;
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> changes;
  };
  const std::vector<Case> cases = {
      {"already normal", packed, {}},
      {"windows line ends", kHeader + "\r\n" + kRow + "\r\n" + kRow, {"turned 2 \"\\r\\n\" line ends into \"\\n\""}},
      {"old mac line ends", kHeader + "\r" + kRow + "\r" + kRow, {"turned 2 \"\\r\" line ends into \"\\n\""}},
      {"a final line break", packed + "\n", {"removed the line break at the end"}},
      {"everything a spreadsheet does",
       "\xEF\xBB\xBF" + kHeader + "\r\n" + kRow + "\r\n" + kRow + "\r\n\r\n\r\n",
       {"dropped the byte-order mark at the start", "turned 5 \"\\r\\n\" line ends into \"\\n\"",
        "removed 3 line breaks at the end (2 empty lines)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetNormaliser::Result normal = SheetNormaliser::Normalise(c.text);
    // Quotes, spaces and the comma's space stay exactly as they stood.
    EXPECT_EQ(normal.text, packed);
    EXPECT_EQ(normal.changes, c.changes);
    EXPECT_EQ(normal.changed(), !c.changes.empty());
    EXPECT_FALSE(SheetCheck::Check(normal.text, {}).refused);
  }
}

TEST(SheetNormaliser, LeavesWhatIsWrongInsideTheSheetForTheCheck) {
  // A short row is not the normal form's business: the check still refuses
  // it, on its own line.
  const std::string text = kHeader + "\r\n" + kRow + "\r\nSpace\tMoon\tshort\r\n";
  SheetNormaliser::Result normal = SheetNormaliser::Normalise(text);
  EXPECT_EQ(normal.text, kHeader + "\n" + kRow + "\nSpace\tMoon\tshort");
  SheetCheck::Report report = SheetCheck::Check(normal.text, {});
  ASSERT_TRUE(report.refused);
  EXPECT_EQ(report.error.line, 3);
  EXPECT_EQ(report.error.message, "the row has 3 fields, fewer than the header's 10");
  // Empty text stays empty (and is refused for its missing header).
  EXPECT_EQ(SheetNormaliser::Normalise("\r\n\n").text, "");
  EXPECT_TRUE(SheetCheck::Check("", {}).refused);
}

}  // namespace
