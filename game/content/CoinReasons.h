#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"

// The coins one event earns, line by line with the reason a child reads on
// the results ("1st place +1000"), by the reward tables of the game
// configuration. The lines add up to the event's coins: the offline edition
// pays their sum, the online one shows it until the service confirms.
struct CoinReason {
  std::string reason;
  long long amount = 0;
};

class CoinReasons {
 public:
  // Lines that earn nothing are left out.
  static std::vector<CoinReason> For(const engine::json::Json& config, const std::string& gameState,
                                     bool isCorrectAnswer, const std::string& inputSentence,
                                     const std::vector<bool>& inputResults, const std::string& levelEndRank,
                                     const std::string& tournamentEndRank, int wpmCount);
  // Every position pays `bonus` per correct letter so far; a run of correct
  // words pays extra when a wrong letter ends it or it reaches the end.
  static long long TypingReward(const std::string& sentence, const std::vector<bool>& results, long long bonus);
  // "rank_2" -> "2nd place" (the rank text itself when it is not of that form).
  static std::string PlaceOf(const std::string& rank);
};
