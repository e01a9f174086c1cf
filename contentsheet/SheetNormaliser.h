#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace contentsheet {

// The sheet as spreadsheet programs and text editors save it, brought to the
// form the game loads: "\r\n" and lone "\r" line ends become "\n", a
// byte-order mark at the start is dropped, and the line breaks at the end
// (a final one and any empty lines after the last row) are removed. Nothing
// else changes: fields are neither trimmed nor unquoted.
class SheetNormaliser {
 public:
  struct Result {
    std::string text;
    // What was changed, one phrase each ("dropped the byte-order mark at the
    // start"); empty when the text was already in its normal form.
    std::vector<std::string> changes;
    // Only the line ends, the mark and the end were changed.
    bool changed() const { return !changes.empty(); }
  };

  static Result Normalise(std::string_view text);
};

}  // namespace contentsheet
