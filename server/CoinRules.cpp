/*
 * Turns a reported event into coins: a question or a boss pays a fixed amount, while a race adds
 * its rank's reward to TypingReward's walk over the sentence. Nothing here keeps state, and a rank
 * missing from its table adds 0.
 */
#include "server/CoinRules.h"

namespace server {

int64_t CoinRules::TypingReward(const std::u32string& sentence, const std::vector<bool>& results, int64_t bonus) {
  const size_t n = sentence.size();
  if (results.size() != n || n == 0) return 0;
  int64_t k = 0, c = 0, j = 0;
  bool r = false;
  for (size_t i = 0; i < n; ++i) {
    if (results[i]) {
      c += 1;
      if (r && sentence[i] == U' ') {
        j += 1;
      } else if (i == n - 1 && r) {
        // For "a b", all typed right with a bonus of 1, the positions pay 1 + 2 + 3 and the one
        // space passed adds 1 here, 7 in all.
        if (j >= 1) {
          k += bonus * j;
          j = 0;
        } else {
          j = 1;
        }
      } else {
        r = true;
      }
    } else {
      if (j >= 2) {
        k += bonus * (j - 1);
        j = 0;
      }
      r = false;
    }
    k += bonus * c;
  }
  return k;
}

int64_t CoinRules::Coins(const GameConfig& game, const CoinEvent& e) {
  switch (e.kind) {
    case CoinEvent::Kind::EndOfQuestion:
      return e.correctAnswer ? game.questionCorrect : game.questionWrong;
    case CoinEvent::Kind::Boss:
      return game.bossReward;
    case CoinEvent::Kind::EndOfLevel:
    case CoinEvent::Kind::EndOfTournament:
      break;
  }
  int64_t k = GameConfig::Find(game.levelRankReward, e.levelRank).value_or(0);
  k += TypingReward(e.sentence, e.results, game.consecutiveWordsBonus);
  if (e.kind == CoinEvent::Kind::EndOfTournament) {
    k += GameConfig::Find(game.tournamentRankReward, e.tournamentRank).value_or(0);
    for (const auto& w : game.wpmReward) {
      // The first row below wpm pays and ends the search, so the table's order decides which one.
      if (w.greaterThan < e.wpm) {
        k += w.coins;
        break;
      }
    }
  }
  return k;
}

}  // namespace server
