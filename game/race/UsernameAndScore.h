#pragma once
#include <string>

#include "engine/core/Json.h"

// One line of the local tournament leaderboard.
struct UsernameAndScore {
  std::string username;
  float score = 0;
  int targetScore = 0;
  float scoreWithFinalPush = 0;
};
GD_RECORD(UsernameAndScore, username, score, targetScore, scoreWithFinalPush)
