#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One stretch of visible text with one style.
struct RichTextRun {
  std::string text;            // UTF-8, tags removed
  std::optional<Color> color;  // from <color>; none means the text's own colour
  float fontSize = 0;          // resolved from <size>
  std::optional<float> mspace; // monospace advance per character, in the font's pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool operator==(const RichTextRun&) const = default;
};

// The rich-text mark-up the texts use: <color=NAME|#RGB[A]|#RRGGBB[AA]>,
// <size=N|+N|-N|N%|Nem>, <mspace=N|Nem>, <b>, <i>, <u>, <s>, <br> and their
// closing tags. It is forgiving the way the phones' renderer is: an odd form
// such as <mspace=mspace=5> takes the last value, a closing tag with nothing
// open is dropped, an opening tag never closed lasts to the end, and an
// unknown tag or a bad value stays in the text as written.
class RichText {
 public:
  static std::vector<RichTextRun> Parse(std::string_view raw, float baseFontSize);
  // The characters a reader sees.
  static std::string VisibleText(std::string_view raw);
  // A colour value of the mark-up, or nullopt when it is not one.
  static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
