/*
 * Lays out styled runs in two passes. The first puts characters on lines with x counted from 0,
 * wrapping as it goes; the second, once each line's width and the block's height are known, moves
 * the glyphs to their aligned place and adds the underline and strike-through rules. Alignment has
 * to wait because a later wrap can still move glyphs off a line.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/core/Text.h"

namespace engine {

namespace {

struct Item {
  LaidGlyph glyph;
  float advance = 0;
  size_t run = 0;
};

struct Line {
  std::vector<Item> items;
  float width = 0;
  float maxSize = 0;
};

// The anchor's value is read as a cell in rows of three, left to right and top to bottom: 5 is row
// 1, column 2, the middle right.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

LaidText TextLayout::Lay(const std::vector<RichTextRun>& runs, const FontMetrics& metrics, Rect rect, bool wrap,
                         TextAnchor alignment) {
  // There is at least one line even without text, so the caret still gets a position.
  std::vector<Line> lines(1);
  float baseSize = runs.empty() ? 0 : runs.front().fontSize;
  auto relayout = [](Line& line) {
    float x = 0;
    line.maxSize = 0;
    for (auto& it : line.items) {
      it.glyph.x = x;
      x += it.advance;
      line.maxSize = std::max(line.maxSize, it.glyph.size);
    }
    line.width = x;
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const RichTextRun& run = runs[r];
    for (char32_t c : text::ToUtf32(run.text)) {
      if (c == U'\n') {
        // Gives a blank line the height of the run that holds its line break.
        lines.back().maxSize = std::max(lines.back().maxSize, run.fontSize);
        lines.emplace_back();
        continue;
      }
      Item it;
      it.run = r;
      it.glyph.c = c;
      it.glyph.size = run.fontSize;
      it.glyph.color = run.color;
      it.glyph.bold = run.bold;
      it.glyph.italic = run.italic;
      float natural = metrics.advance ? metrics.advance(c, run.bold, run.italic) * run.fontSize : run.fontSize * 0.5f;
      it.advance = run.mspace ? *run.mspace : natural;
      // Half the spare room on each side: a cell of 10 with a natural advance of 6 shifts the
      // glyph by 2.
      if (run.mspace) it.glyph.cellOffset = (*run.mspace - natural) / 2;
      Line& line = lines.back();
      // A space never starts a new line itself. The small tolerance keeps rounding from breaking a
      // line that fits exactly.
      if (wrap && rect.width > 0 && c != U' ' && !line.items.empty() && line.width + it.advance > rect.width + 1e-3f) {
        // Break after the last space of the line, or here when there is none.
        size_t cut = line.items.size();
        // With room for four equal cells, "ab cd" overflows at the d: the cut falls after the
        // space, "c" moves down and the d follows it. Without a space the cut stays at the end and
        // only the new character moves.
        for (size_t i = line.items.size(); i-- > 0;) {
          if (line.items[i].glyph.c == U' ') {
            cut = i + 1;
            break;
          }
        }
        Line next;
        next.items.assign(line.items.begin() + static_cast<std::ptrdiff_t>(cut), line.items.end());
        line.items.resize(cut);
        // The spaces at the break take no room at the end of the line.
        while (!line.items.empty() && line.items.back().glyph.c == U' ') line.items.pop_back();
        relayout(line);
        relayout(next);
        lines.push_back(std::move(next));
      }
      // The push_back above can move the lines in memory, so line may dangle and the last line is
      // fetched anew.
      Line& cur = lines.back();
      it.glyph.x = cur.width;
      cur.width += it.advance;
      cur.maxSize = std::max(cur.maxSize, it.glyph.size);
      cur.items.push_back(std::move(it));
    }
  }

  LaidText out;
  float total = 0;
  for (auto& line : lines) {
    // A line with no glyph and no line break of its own takes the first run's size.
    if (line.maxSize <= 0) line.maxSize = baseSize;
    total += line.maxSize * metrics.lineSkip;
    out.size.x = std::max(out.size.x, line.width);
  }
  out.size.y = total;
  float top = rect.y + rect.height;
  // Text taller than the rect makes this negative and sticks out equally above and below.
  if (Row(alignment) == 1) top -= (rect.height - total) / 2;
  if (Row(alignment) == 2) top = rect.y + total;
  for (auto& line : lines) {
    float x0 = rect.x;
    if (Column(alignment) == 1) x0 += (rect.width - line.width) / 2;
    if (Column(alignment) == 2) x0 += rect.width - line.width;
    float baseline = top - line.maxSize * metrics.ascent;
    for (size_t i = 0; i < line.items.size(); ++i) {
      Item& it = line.items[i];
      it.glyph.x += x0;
      it.glyph.baseline = baseline;
      out.glyphs.push_back(it.glyph);
      const RichTextRun& run = runs[it.run];
      if (run.underline || run.strikethrough) {
        float thick = std::max(it.glyph.size * 0.06f, 0.0f);
        float y = run.underline ? baseline - it.glyph.size * 0.12f : baseline + it.glyph.size * 0.28f;
        // Neighbouring glyphs of one run share one rule.
        if (!out.rules.empty() && i > 0 && line.items[i - 1].run == it.run &&
            out.rules.back().x + out.rules.back().width >= it.glyph.x - 1e-3f && out.rules.back().y == y) {
          // Measured from the rule's start to this glyph's right edge, so it also covers any small
          // gap.
          out.rules.back().width = it.glyph.x + it.advance - out.rules.back().x;
        } else {
          out.rules.push_back({it.glyph.x, y, it.advance, thick, run.color});
        }
      }
    }
    // Overwritten for each line, so the last one's values remain.
    out.caret = {x0 + line.width, baseline};
    out.caretSize = line.maxSize;
    top -= line.maxSize * metrics.lineSkip;
  }
  return out;
}

}  // namespace engine
