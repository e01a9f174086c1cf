/*
 * Keeps active only the rows inside the window that starts at first, and of these only the ones
 * before index. OnEnable rewinds index and starts the coroutine that raises it row by row;
 * ScrollBy jumps it to the end, which also lets a running reveal finish.
 */
#include "game/race/LeaderboardShow.h"

#include <algorithm>

#include "engine/core/GameObject.h"

int LeaderboardShow::LastFirst() const { return std::max(0, static_cast<int>(players.size()) - visible); }

void LeaderboardShow::FocusOn(int row) {
  // With 30 rows and 20 visible, row 18 gives 18 - 10 = 8, row 25 gives 15 and is held at 10, and
  // a row of -1 gives 0.
  first = std::clamp(row - visible / 2, 0, LastFirst());
  ShowWindow(false);
}

void LeaderboardShow::ScrollBy(int rows) {
  first = std::clamp(first + rows, 0, LastFirst());
  // Whatever was still to come up is there now.
  index = static_cast<int>(players.size());
  ShowWindow(true);
}

void LeaderboardShow::ShowWindow(bool all) {
  first = std::clamp(first, 0, LastFirst());
  for (size_t k = 0; k < players.size(); ++k) {
    const int n = static_cast<int>(k);
    const bool inWindow = n >= first && n < first + visible;
    // Rows of the window come up one by one unless `all`.
    const bool on = inWindow && (all || n < index);
    if (players[k] && players[k]->activeSelf() != on) players[k]->SetActive(on);
  }
  if (upButton) upButton->SetActive(first > 0);
  if (downButton) downButton->SetActive(first < LastFirst());
}

void LeaderboardShow::OnEnable() {
  index = first;
  ShowWindow(false);
  StartCoroutine(ShowRows());
}

engine::Routine LeaderboardShow::ShowRows() {
  while (index < std::min(static_cast<int>(players.size()), first + visible)) {
    co_await engine::WaitForSeconds(kRowInterval);
    // The board may have rebuilt its rows meanwhile.
    if (index >= static_cast<int>(players.size())) break;
    // The window may have moved down during the wait; rows above it must stay hidden.
    if (index < first) index = first;
    if (auto* row = players[static_cast<size_t>(index)]) row->SetActive(true);
    ++index;
  }
}
