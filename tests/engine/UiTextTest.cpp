// Text keeps what the game wrote and reads its mark-up forgivingly.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {

// The defaults describe text outside any tag at the base size of 36, so a case below names only
// what its tags change.
RichTextRun Piece(std::string text, std::optional<Color> color = std::nullopt,
                  std::optional<float> mspace = std::nullopt, float size = 36) {
  RichTextRun r;
  r.text = std::move(text);
  r.color = color;
  r.mspace = mspace;
  r.fontSize = size;
  return r;
}

// Used only for the failure message. Colour, mspace and bold appear only when set, so a missing
// colour can be told from an explicit one.
std::string Describe(const std::vector<RichTextRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    out += "[" + r.text + "|size " + std::to_string(r.fontSize);
    if (r.color) out += "|rgba " + std::to_string(r.color->r) + "," + std::to_string(r.color->g) + "," +
                        std::to_string(r.color->b) + "," + std::to_string(r.color->a);
    if (r.mspace) out += "|mspace " + std::to_string(*r.mspace);
    if (r.bold) out += "|b";
    out += "]";
  }
  return out;
}

TEST(UiRichText, ParsesTheGamesMarkUpIntoRuns) {
  const Color green{0, 1, 0, 1};
  // Hex channels become fractions of 255: 0x6B is 107, so green is about 0.42.
  const Color orange{1, 0x6B / 255.0f, 0, 1};
  const Color cyan{0x11 / 255.0f, 1, 1, 1};
  RichTextRun bold = Piece("x");
  bold.bold = true;
  struct Case {
    const char* raw;
    std::vector<RichTextRun> runs;
  };
  // Relative sizes count from the base of 36: 150% gives 54, +4 gives 40, and an mspace of 0.5em
  // gives 18. A stray closing tag of a known kind vanishes and the text around it joins into one
  // run, while an unknown or malformed tag stays as literal text.
  const Case cases[] = {
      // The race's floor text before and after the first letters.
      {"<mspace=mspace=5>the cat</mspace>", {Piece("the cat", {}, 5)}},
      {"<mspace=mspace=5><color=green>th</color>e cat </mspace>", {Piece("th", green, 5), Piece("e cat ", {}, 5)}},
      {"<color=#FF6B00>0HRS 0M LEFT TO REDEEM</color>", {Piece("0HRS 0M LEFT TO REDEEM", orange)}},
      {"<color=#11FFFF>READY NOW!</color> <color=#FF6B00> 0HRS</color>",
       {Piece("READY NOW!", cyan), Piece(" "), Piece(" 0HRS", orange)}},
      {"<size=50>Task - Day 1:</size>\nRead", {Piece("Task - Day 1:", {}, {}, 50), Piece("\nRead")}},
      {"<size=150%>a</size><size=+4>b</size>", {Piece("a", {}, {}, 54), Piece("b", {}, {}, 40)}},
      {"<mspace=0.5em>ab", {Piece("ab", {}, 18)}},
      {"<color=#FF000080>half</color>", {Piece("half", Color{1, 0, 0, 128 / 255.0f})}},
      {"<color=\"red\">r", {Piece("r", Color{1, 0, 0, 1})}},
      {"<b>x</b>", {bold}},
      // Forgiven: unbalanced, unclosed, unknown and malformed tags.
      {"a</color>b</mspace>", {Piece("ab")}},
      {"<color=red>never closed", {Piece("never closed", Color{1, 0, 0, 1})}},
      {"<foo>bar</foo>", {Piece("<foo>bar</foo>")}},
      {"<color=notacolor>x", {Piece("<color=notacolor>x")}},
      {"<mspace=>x", {Piece("<mspace=>x")}},
      {"1 < 2 and 3 > 2", {Piece("1 < 2 and 3 > 2")}},
      {"trailing <", {Piece("trailing <")}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    // The base size must equal Piece's default size, or the runs without a size tag would not
    // match.
    auto runs = RichText::Parse(c.raw, 36);
    EXPECT_EQ(runs, c.runs) << Describe(runs) << " vs " << Describe(c.runs);
  }
}

TEST(UiRichText, VisibleTextDropsOnlyTheTagsItKnows) {
  EXPECT_EQ(RichText::VisibleText("<mspace=mspace=5><color=green>th</color>e cat </mspace>"), "the cat ");
  EXPECT_EQ(RichText::VisibleText("Complete tasks to unlock\nyour <color=#FBFF35>Week 1 Reward</color>"),
            "Complete tasks to unlock\nyour Week 1 Reward");
  // A br tag turns into a newline instead of just disappearing; x is no known tag and stays.
  EXPECT_EQ(RichText::VisibleText("a<br>b<x>"), "a\nb<x>");
}

class UiText : public testing_support::UiTest {};

TEST_F(UiText, KeepsItsRawStringAndDrawsNameTagsNoLargerThanTheirLimit) {
  const std::string floor = "<mspace=mspace=5><color=green>th</color>e cat </mspace>";
  Text* t = UiFactory::CreateText(root(), "Floor", floor, {0, 0}, {800, 100});
  EXPECT_EQ(t->text, floor);
  EXPECT_EQ(t->VisibleText(), "the cat ");
  // With mark-up off, the tags are ordinary characters, so the whole raw string comes back as a
  // single run.
  t->richText = false;
  ASSERT_EQ(t->Runs().size(), 1u);
  EXPECT_EQ(t->Runs()[0].text, floor);

  Text* tag = UiFactory::CreateText(root(), "NameTag", "Bo", {0, 300}, {600, 200}, 60);
  tag->enableAutoSizing = true;
  tag->fontSizeMin = 10;
  tag->fontSizeMax = 30;
  // The short name would fit at a larger size, but fontSizeMax caps it at 30, even though the text
  // was created with size 60.
  EXPECT_EQ(tag->DrawFontSize(), 30) << "room to spare: the limit";
  tag->text = "A very long racer name indeed";
  tag->rectTransform()->SetSizeDelta({200, 200});
  // The longer name in a box 200 wide has to shrink below 30 but not under fontSizeMin. Measuring
  // at the chosen size shows that the result really fits the width.
  float s = tag->DrawFontSize();
  EXPECT_LT(s, 30);
  EXPECT_GE(s, 10);
  EXPECT_LE(tag->Measure(s).x, 200);
}

}  // namespace
