#include "game/race/LeaderboardShow.h"

#include "engine/core/GameObject.h"

void LeaderboardShow::OnEnable() {
  for (auto* row : players) {
    if (row) row->SetActive(false);
  }
  index = 0;
  StartCoroutine(ShowRows());
}

engine::Routine LeaderboardShow::ShowRows() {
  while (index < static_cast<int>(players.size())) {
    co_await engine::WaitForSeconds(kRowInterval);
    // The board may have rebuilt its rows meanwhile.
    if (index >= static_cast<int>(players.size())) break;
    if (auto* row = players[static_cast<size_t>(index)]) row->SetActive(true);
    ++index;
  }
}
