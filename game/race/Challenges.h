#pragma once
#include "engine/core/Json.h"

// Two milestones of the player ("glyphdash-challengesdata").
struct Challenges {
  bool hasWonTournamentLeaderboard = false;
  bool hasReachedLevel10 = false;
};
GD_RECORD(Challenges, hasWonTournamentLeaderboard, hasReachedLevel10)
