#include <gtest/gtest.h>

#include "server/CoinRules.h"

namespace {

using server::CoinEvent;
using server::CoinRules;
using server::GameConfig;

std::vector<bool> Results(const std::string& marks) {  // '+' right, '-' wrong
  std::vector<bool> r;
  for (char c : marks) r.push_back(c == '+');
  return r;
}

TEST(CoinRules, TheTypingWalkPaysPerCorrectLetterAndPerRunOfWords) {
  const struct {
    const char* sentence;
    const char* marks;
    int64_t bonus;
    int64_t coins;
  } cases[] = {
      // 1 + 2 + ... + 7 for the letters, and 1 for the run of two words that reaches the end.
      {"ab cdef", "+++++++", 1, 29},
      {"ab cdef", "+++++++", 3, 87},
      {"ab cdef", "+++++++", 0, 0},
      // One word alone reaching the end earns no run bonus.
      {"abcd", "++++", 1, 10},
      // A wrong letter after three words pays the run (j - 1 = 1) and resets the count of spaces.
      {"ab cd ef g", "++++++++-+", 1, 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 8 + 9 + 1},
      {"abc", "---", 5, 0},
      {"a b", "-++", 1, 0 + 1 + 2},
      // Results that do not match the sentence earn nothing from the walk.
      {"abc", "++", 1, 0},
      {"", "", 1, 0},
  };
  for (const auto& c : cases) {
    std::u32string sentence(c.sentence, c.sentence + std::char_traits<char>::length(c.sentence));
    EXPECT_EQ(CoinRules::TypingReward(sentence, Results(c.marks), c.bonus), c.coins) << c.sentence << " " << c.marks;
  }
}

TEST(CoinRules, EachEventIsPaidFromItsTables) {
  GameConfig g = GameConfig::Sprintvale();
  g.questionCorrect = 5;
  g.questionWrong = 1;
  g.levelRankReward = {{"rank_1", 10}, {"rank_2", 7}};
  g.tournamentRankReward = {{"rank_1", 100}, {"rank_2", 50}};
  g.wpmReward = {{40, 30}, {30, 20}, {0, 10}};
  g.bossReward = 250;
  g.consecutiveWordsBonus = 0;

  auto event = [](CoinEvent::Kind kind) {
    CoinEvent e;
    e.kind = kind;
    e.sentence = U"ab cdef";
    e.results = Results("+++++++");
    e.levelRank = "rank_2";
    e.tournamentRank = "rank_1";
    e.wpm = 35;
    return e;
  };
  CoinEvent right = event(CoinEvent::Kind::EndOfQuestion);
  right.correctAnswer = true;
  CoinEvent wrong = event(CoinEvent::Kind::EndOfQuestion);
  CoinEvent slow = event(CoinEvent::Kind::EndOfTournament);
  slow.wpm = 0;  // no threshold is below 0
  CoinEvent exactly = event(CoinEvent::Kind::EndOfTournament);
  exactly.wpm = 40;  // "greater than" 40 is not met by 40

  EXPECT_EQ(CoinRules::Coins(g, right), 5);
  EXPECT_EQ(CoinRules::Coins(g, wrong), 1);
  EXPECT_EQ(CoinRules::Coins(g, event(CoinEvent::Kind::EndOfLevel)), 7);
  EXPECT_EQ(CoinRules::Coins(g, event(CoinEvent::Kind::EndOfTournament)), 7 + 100 + 20);
  EXPECT_EQ(CoinRules::Coins(g, slow), 7 + 100);
  EXPECT_EQ(CoinRules::Coins(g, exactly), 7 + 100 + 20);
  EXPECT_EQ(CoinRules::Coins(g, event(CoinEvent::Kind::Boss)), 250);
  g.consecutiveWordsBonus = 1;
  EXPECT_EQ(CoinRules::Coins(g, event(CoinEvent::Kind::EndOfLevel)), 7 + 29);
}

}  // namespace
