#pragma once
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

// Shows the leaderboard's rows one by one whenever the list is shown.
class LeaderboardShow : public engine::MonoBehaviour {
 public:
  static constexpr double kRowInterval = 0.7;
  std::vector<engine::GameObject*> players;
  int index = 0;

  void OnEnable() override;

 private:
  engine::Routine ShowRows();
};
