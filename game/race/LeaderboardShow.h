#pragma once
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

// Shows the leaderboard's rows one by one whenever the list is shown. A
// board longer than its panel shows a window of `visible` rows, placed so
// the player's own row is in it; the Up and Down buttons (and arrow keys)
// move the window.
class LeaderboardShow : public engine::MonoBehaviour {
 public:
  static constexpr double kRowInterval = 0.7;
  std::vector<engine::GameObject*> players;
  int index = 0;
  int first = 0;                             // the first row of the window
  int visible = 1000;                        // rows the panel holds
  engine::GameObject* upButton = nullptr;    // shown while rows lie above
  engine::GameObject* downButton = nullptr;  // shown while rows lie below

  // The window placed with `row` about in its middle.
  void FocusOn(int row);
  // Moves the window by `rows` (negative: up), all its rows shown at once.
  void ScrollBy(int rows);
  int LastFirst() const;

  void OnEnable() override;

 private:
  void ShowWindow(bool all);
  engine::Routine ShowRows();
};
