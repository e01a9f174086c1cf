#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}

// One row of the daily leaderboard: "#place", the name and the score.
class LeaderboardTag : public engine::MonoBehaviour {
 public:
  int place = 0;
  std::string username;
  int score = 0;
  engine::Text* placeText = nullptr;
  engine::Text* usernameText = nullptr;
  engine::Text* scoreText = nullptr;

  // "#3", the name, the score with at least three digits (007).
  void SetTextboxes();
  // The player's own row is green, on a band of its own.
  void HighlightUser();
};
