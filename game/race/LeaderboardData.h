#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/race/UsernameAndScore.h"

// The day's local tournament board ("glyphdash-tournamentleaderboarddata").
struct LeaderboardData {
  // The board's day, local, "MM/DD/YYYY"; empty when no board was made yet.
  std::string date;
  // The first-place prize popup has been shown and closed.
  bool hasClaimed = false;
  // The twenty generated players.
  std::vector<UsernameAndScore> usernamesAndScores;
};
GD_RECORD(LeaderboardData, date, hasClaimed, usernamesAndScores)
