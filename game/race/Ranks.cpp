/*
 * Turns a zero-based place into its name: 0 gives "rank_1", but 4 gives "4".
 */
#include "game/race/Ranks.h"

std::string RankName(int value) {
  if (value >= 0 && value <= 3) return "rank_" + std::to_string(value + 1);
  return std::to_string(value);
}
