/*
 * Checks how parsed rich text is laid out in a rectangle: line breaks, anchors, mixed runs,
 * underlines and blank lines. Each test parses a short text at size 20, lays it out with made-up
 * font metrics and compares glyph positions and block size with sums done by hand. The y axis
 * points up, so the first line hangs from the rectangle's top edge and later lines have smaller
 * baselines.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"
#include "engine/ui/RichText.h"

namespace {

using namespace engine;

// Every character half an em wide, "i" a quarter: easy sums.
FontMetrics Simple() {
  // At size 20 a character is 10 units wide and an "i" 5, the baseline lies 16 below the top of
  // its line, and lines are 20 apart.
  FontMetrics m;
  m.advance = [](char32_t c, bool, bool) { return c == U'i' ? 0.25f : 0.5f; };
  m.ascent = 0.8f;
  m.lineSkip = 1.0f;
  return m;
}

// Collects one line's characters by its baseline. The floats are compared exactly, so callers must
// pass the very value the layout arrives at; a near miss gives an empty string.
std::u32string Line(const LaidText& t, float baseline) {
  std::u32string s;
  for (const auto& g : t.glyphs)
    if (g.baseline == baseline) s += g.c;
  return s;
}

// "abc def" takes 70 of the 80 units, and " ghi" would bring it to 110, so the break falls at the
// second space. The baselines are then 84 and 64.
TEST(TextLayoutTest, WrapsAtTheLastSpaceThatFits) {
  // 10 units a character; the rect holds 8 of them.
  auto laid =
      TextLayout::Lay(RichText::Parse("abc def ghi", 20), Simple(), {0, 0, 80, 100}, true, TextAnchor::UpperLeft);
  ASSERT_EQ(laid.glyphs.size(), 10u);  // the space at the break is not drawn
  EXPECT_EQ(Line(laid, 100 - 16), U"abc def");
  EXPECT_EQ(Line(laid, 100 - 20 - 16), U"ghi");
  EXPECT_FLOAT_EQ(laid.size.y, 40);
  EXPECT_FLOAT_EQ(laid.size.x, 70);
}

// Only four characters of 10 fit into 45. With wrapping off the same width is ignored and the text
// stays on one line.
TEST(TextLayoutTest, AWordWiderThanTheRectBreaksWhereItMust) {
  auto laid =
      TextLayout::Lay(RichText::Parse("abcdefghij", 20), Simple(), {0, 0, 45, 100}, true, TextAnchor::UpperLeft);
  EXPECT_FLOAT_EQ(laid.size.y, 60);  // 4 + 4 + 2 characters
  auto unwrapped =
      TextLayout::Lay(RichText::Parse("abc def ghi", 20), Simple(), {0, 0, 45, 100}, false, TextAnchor::UpperLeft);
  EXPECT_FLOAT_EQ(unwrapped.size.y, 20);
}

// The text is a block of 20 by 20 in a rectangle of 80 by 100. Centring leaves (80 - 20) / 2 = 30
// on the left, and right alignment 60. In the middle the block's top is at 60, at the bottom it is
// at 20, and the baseline is 16 below that.
TEST(TextLayoutTest, AnchorsPlaceLinesAndTheBlock) {
  struct Case {
    TextAnchor anchor;
    float x, baseline;
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 100 - 16},    {TextAnchor::UpperCenter, 30, 100 - 16},
      {TextAnchor::MiddleRight, 60, 60 - 16},  {TextAnchor::LowerLeft, 0, 20 - 16},
      {TextAnchor::MiddleCenter, 30, 60 - 16},
  };
  for (const auto& c : cases) {
    auto laid = TextLayout::Lay(RichText::Parse("ab", 20), Simple(), {0, 0, 80, 100}, true, c.anchor);
    ASSERT_EQ(laid.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(laid.glyphs[0].x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(laid.glyphs[0].baseline, c.baseline) << static_cast<int>(c.anchor);
  }
}

// The pen moves from 0 to 5 after the narrow letter, to 25 after the letter of size 40, then by 30
// for each fixed cell, ending at 85.
TEST(TextLayoutTest, RunsKeepTheirColourSizeAndMonospacing) {
  auto laid = TextLayout::Lay(RichText::Parse("<color=green>i</color><size=40>a</size><mspace=30>ii</mspace>", 20),
                              Simple(), {0, 0, 500, 100}, false, TextAnchor::UpperLeft);
  ASSERT_EQ(laid.glyphs.size(), 4u);
  ASSERT_TRUE(laid.glyphs[0].color);
  EXPECT_EQ(*laid.glyphs[0].color, (Color{0, 1, 0, 1}));
  EXPECT_FALSE(laid.glyphs[1].color);
  EXPECT_FLOAT_EQ(laid.glyphs[1].x, 5);
  EXPECT_FLOAT_EQ(laid.glyphs[1].size, 40);
  // Monospaced cells of 30 centre the narrow letter in them.
  EXPECT_FLOAT_EQ(laid.glyphs[2].x, 25);
  EXPECT_FLOAT_EQ(laid.glyphs[3].x, 55);
  // x stays at the cell's left edge and the centring is reported apart from it: a letter 5 wide in
  // a cell of 30 is moved by 12.5.
  EXPECT_FLOAT_EQ(laid.glyphs[3].cellOffset, (30 - 5) / 2.0f);
  // The tallest run sets the line.
  EXPECT_FLOAT_EQ(laid.glyphs[0].baseline, 100 - 40 * 0.8f);
  EXPECT_FLOAT_EQ(laid.size.x, 85);
}

TEST(TextLayoutTest, UnderlinedNeighboursShareOneRule) {
  auto laid =
      TextLayout::Lay(RichText::Parse("<u>abc</u> d", 20), Simple(), {0, 0, 500, 100}, false, TextAnchor::UpperLeft);
  // Three underlined letters give one rule 30 wide, which ends before the plain space.
  ASSERT_EQ(laid.rules.size(), 1u);
  EXPECT_FLOAT_EQ(laid.rules[0].x, 0);
  EXPECT_FLOAT_EQ(laid.rules[0].width, 30);
}

TEST(TextLayoutTest, NewLinesAndEmptyTexts) {
  auto laid = TextLayout::Lay(RichText::Parse("a\n\nb", 20), Simple(), {0, 0, 500, 100}, true, TextAnchor::UpperLeft);
  // The blank line between the two newlines still takes its full 20, though newlines produce no
  // glyphs.
  EXPECT_FLOAT_EQ(laid.size.y, 60);
  EXPECT_EQ(laid.glyphs.size(), 2u);
  auto empty = TextLayout::Lay({}, Simple(), {0, 0, 500, 100}, true, TextAnchor::MiddleCenter);
  EXPECT_TRUE(empty.glyphs.empty());
}

}  // namespace
