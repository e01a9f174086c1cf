/*
 * Rewrites a sheet in one pass over its bytes, after skipping a leading byte-order mark, then cuts
 * the line breaks off the end. Each step adds a phrase to the changes only if it altered
 * something, so a text already in normal form reports none.
 */
#include "contentsheet/SheetNormaliser.h"

namespace contentsheet {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Times(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

SheetNormaliser::Result SheetNormaliser::Normalise(std::string_view text) {
  Result result;
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
    result.changes.push_back("dropped the byte-order mark at the start");
  }
  size_t windowsEnds = 0;
  size_t oldMacEnds = 0;
  result.text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result.text.push_back(text[i]);
      continue;
    }
    // The pair is consumed as one line end: "a\r\n\rb" becomes "a\n\nb", with one counted of each
    // kind.
    if (i + 1 < text.size() && text[i + 1] == '\n') {
      ++windowsEnds;
      ++i;
    } else {
      ++oldMacEnds;
    }
    result.text.push_back('\n');
  }
  if (windowsEnds > 0)
    result.changes.push_back("turned " + Times(windowsEnds, "\"\\r\\n\" line end", "\"\\r\\n\" line ends") +
                             " into \"\\n\"");
  if (oldMacEnds > 0)
    result.changes.push_back("turned " + Times(oldMacEnds, "\"\\r\" line end", "\"\\r\" line ends") + " into \"\\n\"");

  // Runs after the conversion, so a final "\r" is caught too. "a\n\n\n" gives 3: one line break
  // and two empty lines.
  size_t trailing = 0;
  while (!result.text.empty() && result.text.back() == '\n') {
    result.text.pop_back();
    ++trailing;
  }
  if (trailing == 1) result.changes.push_back("removed the line break at the end");
  if (trailing > 1) {
    result.changes.push_back("removed " + Times(trailing, "line break", "line breaks") + " at the end (" +
                             Times(trailing - 1, "empty line", "empty lines") + ")");
  }
  return result;
}

}  // namespace contentsheet
