#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine {

// What the layout needs from a font, per em (multiply by the size).
struct FontMetrics {
  std::function<float(char32_t c, bool bold, bool italic)> advance;
  float ascent = 0.8f;    // baseline below a line's top
  float lineSkip = 1.2f;  // from one line's top to the next
};

struct LaidGlyph {
  char32_t c = 0;
  float x = 0;         // left edge of the glyph's cell
  float baseline = 0;  // y, up
  float size = 0;
  float cellOffset = 0;  // a monospaced cell centres its glyph
  std::optional<Color> color;
  bool bold = false;
  bool italic = false;
};

// A line to draw under or through text (underline, strike-through).
struct LaidRule {
  float x = 0, y = 0, width = 0, thickness = 0;
  std::optional<Color> color;
};

struct LaidText {
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidRule> rules;
  Vector2 size{0, 0};  // width of the widest line, height of all lines
  // Where typing would go on: the pen after the last character, on the
  // last line's baseline, and that line's text size.
  Vector2 caret{0, 0};
  float caretSize = 0;
};

// Places styled runs in a rectangle (text units, y up): lines break at
// "\n" and, with wrapping, at the last space that keeps a line inside the
// rect's width (a word longer than the width breaks where it must). Lines
// are aligned horizontally and the block vertically by the anchor.
class TextLayout {
 public:
  static LaidText Lay(const std::vector<RichTextRun>& runs, const FontMetrics& metrics, Rect rect, bool wrap,
                      TextAnchor alignment);
};

}  // namespace engine
