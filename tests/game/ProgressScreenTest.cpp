// The progress screen: the heat map's colours from kept records, the weakest
// keys, and the practice race on the sentence that holds them most often.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/PracticeRace.h"
#include "game/progress/ProgressSummary.h"
#include "game/progress/RaceStatsBook.h"
#include "tests/game/RaceTestSupport.h"
#include "ui/progress/ProgressScreen.h"
#include "ui/progress/ProgressUI.h"

namespace {

using Orvane::Common::UI::ProgressUI;
using race_test::RaceTest;

// A race of `text`; the letters in `missed` had a wrong first press.
RaceRecord Race(const std::string& text, const std::string& missed, double wpm) {
  RaceRecord r;
  r.report_id = "id" + text;
  r.kind = "race";
  r.wpm = wpm;
  int right = 0;
  for (char c : text) {
    const bool ok = missed.find(c) == std::string::npos;
    r.keys.push_back({std::string(1, c), ok, 200});
    right += ok;
  }
  r.accuracy = static_cast<double>(right) / static_cast<double>(text.size());
  return r;
}

class ProgressScreenTest : public RaceTest {
 protected:
  ProgressUI* Open() {
    auto* ui = Orvane::Common::UI::BuildProgressScreen(*world, nullptr);
    Orvane::Common::UI::OpenProgressScreen();
    Frames(1);
    return ui;
  }
};

TEST_F(ProgressScreenTest, TheHeatMapColoursEachLetterByHowOftenItsFirstPressWasWrong) {
  // "q": 3 of 4 missed (red); "w": 3 of 20 (15%, half way: yellow); "e": never
  // missed (green); "r" missed once in 10 (between green and yellow).
  RaceStatsBook::Add(Race("qqqq", "q", 10));
  RaceStatsBook::Add(Race(std::string(20, 'w'), "", 20));
  RaceStatsBook::Add(Race("www", "w", 30));
  RaceStatsBook::Add(Race(std::string(10, 'e') + std::string(9, 'r'), "", 12));
  RaceStatsBook::Add(Race("r", "r", 12));
  ProgressUI* ui = Open();
  ASSERT_TRUE(ui->gameObject()->activeSelf());

  struct Case {
    const char* key;
    engine::Color colour;
  };
  for (const Case& c :
       {Case{"q", {0.90f, 0.20f, 0.18f, 1}}, Case{"e", {0.22f, 0.75f, 0.35f, 1}}, Case{"z", progress::kUntypedKey}}) {
    const engine::Color got = ui->keyImages.at(c.key)->color;
    EXPECT_NEAR(got.r, c.colour.r, 1e-5f) << c.key;
    EXPECT_NEAR(got.g, c.colour.g, 1e-5f) << c.key;
    EXPECT_NEAR(got.b, c.colour.b, 1e-5f) << c.key;
  }
  const engine::Color yellow{0.98f, 0.82f, 0.20f, 1};
  const engine::Color w = ui->keyImages.at("w")->color;
  // 3 of 23 presses: a little short of yellow, still more green than red.
  EXPECT_NEAR(w.r, yellow.r, 0.15f);
  EXPECT_NEAR(w.g, yellow.g, 0.05f);
  const engine::Color r = ui->keyImages.at("r")->color;
  EXPECT_GT(r.r, 0.22f);
  EXPECT_LT(r.r, w.r);

  EXPECT_EQ(ui->weakKeys(), (std::vector<std::string>{"q", "w", "r"}));
  auto state = Orvane::Common::UI::ProgressState();
  EXPECT_EQ(state["shown"], true);
  EXPECT_EQ(state["keyColours"]["q"], "#e6332e");
  EXPECT_EQ(state["keyColours"]["z"], "#d1d6e0");
  EXPECT_EQ(state["races"], 5);
  EXPECT_EQ(state["bestWpm"], 30.0);
  EXPECT_EQ(state["weakKeysText"], "Keys to practise: q, w, r");
  EXPECT_EQ(state["bestText"], "Best race: 30 words a minute, 0% right");
}

TEST_F(ProgressScreenTest, WithoutRacesTheScreenSaysSoAndOffersNoPractice) {
  ProgressUI* ui = Open();
  EXPECT_TRUE(ui->emptyText->gameObject()->activeSelf());
  EXPECT_FALSE(ui->practiceButton->interactable);
  EXPECT_FALSE(ui->practiceButton->gameObject()->activeSelf()) << "no faint button for nothing to practise";
  EXPECT_EQ(ui->points(), 0);
}

TEST_F(ProgressScreenTest, WeakKeysNeedThreePressesAndAMissAndRankByMissRate) {
  std::vector<progress::KeyTally> keys = {{"a", 10, 1}, {"b", 2, 2},  {"c", 4, 2}, {"d", 8, 4},
                                          {"e", 30, 0}, {"f", 20, 2}, {"g", 10, 1}};
  // c and d miss half their presses (d more often); a, f and g a tenth (f
  // more often, then a before g); b has too few presses.
  EXPECT_EQ(progress::WeakestKeys(keys), (std::vector<std::string>{"d", "c", "f"}));
  EXPECT_EQ(progress::WeakestKeys(keys, 5), (std::vector<std::string>{"d", "c", "f", "a", "g"}));
  EXPECT_TRUE(progress::WeakestKeys({{"e", 30, 0}}).empty());
}

TEST_F(ProgressScreenTest, ThePracticeSentenceHoldsTheWeakKeysMostOften) {
  struct Case {
    std::vector<std::string> weak;
    std::string expected;
  };
  const std::vector<std::string> sheet = {"Zebras zigzag in a zoo.", "Quick quiet queens quilt.",
                                          "Jolly jugglers juggle jam.", "Plain words here."};
  for (const Case& c : {Case{{"z"}, sheet[0]}, Case{{"q", "u"}, sheet[1]}, Case{{"j", "g"}, sheet[2]},
                        // Nothing holds it: the first sentence.
                        Case{{"x"}, sheet[0]}}) {
    EXPECT_EQ(progress::WeakKeysSentence(sheet, c.weak), c.expected) << c.weak.at(0);
  }
  EXPECT_EQ(progress::WeakKeysSentence({}, {"a"}), "");
}

TEST_F(ProgressScreenTest, PractisingRacesTheChosenSheetSentenceAsAWarmUp) {
  UseSentences({"a plain row to type here", "my jolly jam jar jumps", "no such letter"}, /*debugList=*/false);
  pm->hasCompletedTutorial = true;
  RaceStatsBook::Add(Race("jjjjmm", "j", 15));
  ProgressUI* ui = Open();
  ASSERT_EQ(ui->weakKeys(), (std::vector<std::string>{"j"}));
  EXPECT_EQ(ui->practiceSentence(), "my jolly jam jar jumps");
  ASSERT_TRUE(ui->practiceButton->interactable);
  ui->Practise();
  Frames(2);
  gm = world->FindObjectOfType<GameManager>(true);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->sentence, "my jolly jam jar jumps");
  EXPECT_TRUE(gm->isTutorial);
  EXPECT_FALSE(PracticeRace::Due());
}

}  // namespace
