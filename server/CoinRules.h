#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/GameConfig.h"

namespace server {

// What the game reports for coins, already checked (EconomyService does that).
struct CoinEvent {
  enum class Kind { EndOfLevel, EndOfTournament, EndOfQuestion, Boss };
  Kind kind = Kind::EndOfQuestion;
  std::u32string sentence;    // the race sentence's code points
  std::vector<bool> results;  // one per code point: typed right at the first try
  std::string levelRank;      // "rank_1" ... of the race
  std::string tournamentRank;
  int64_t wpm = 0;
  bool correctAnswer = false;
};

// The coins an event earns, by the rules the game's offline edition applies
// to the same tables.
class CoinRules {
 public:
  static int64_t Coins(const GameConfig& game, const CoinEvent& event);
  // Every position pays `bonus` per correct letter so far; a run of correct
  // words pays extra when a wrong letter ends it or it reaches the end.
  // Nothing when the results do not match the sentence letter for letter.
  static int64_t TypingReward(const std::u32string& sentence, const std::vector<bool>& results, int64_t bonus);
};

}  // namespace server
