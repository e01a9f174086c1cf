/*
 * Starts a competition race on the controller's play event and passes its score back at the end.
 * The running flag and the last score are static, so they survive the scene change between Play
 * and Finish; the StaticReset clears both.
 */
#include "ui/competition/CompetitionGame.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"
#include "game/content/APIManager.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/MainMenuUI.h"

namespace Orvane::Common::UI {

std::optional<int> CompetitionGame::lastScore;

namespace {
bool running = false;
engine::StaticReset reset([] {
  running = false;
  CompetitionGame::lastScore.reset();
});
}  // namespace

bool CompetitionGame::IsRunning() { return running; }

int CompetitionGame::Score(double wpm, int rightLetters, int wrongLetters) {
  const int typed = rightLetters + wrongLetters;
  if (typed <= 0 || wpm <= 0) return 0;
  // 40 WPM with 90 right and 10 wrong letters gives 40 * 90 / 100 = 36. The guard above rules out
  // division by zero.
  return static_cast<int>(std::lround(wpm * static_cast<double>(rightLetters) / typed));
}

void CompetitionGame::Finish(int score) {
  // Cleared before the controller is told, so IsRunning is already false in whatever it calls.
  running = false;
  lastScore = score;
  if (auto* hc = HCUIManager::Instance) hc->OnCompetitionGameEnd(score);
}

void CompetitionGame::Start() {
  if (auto* hc = HCUIManager::Instance) hc->OnCompetitionModePlay.AddListener(this, [this] { Play(); });
}

void CompetitionGame::OnDestroy() {
  if (auto* hc = HCUIManager::Instance) hc->OnCompetitionModePlay.RemoveListener(this);
}

void CompetitionGame::Play() {
  // Set before LoadScene, so the race finds it true as the scene starts.
  running = true;
  if (auto* hc = HCUIManager::Instance) {
    if (hc->mainMenuUI) hc->mainMenuUI->gameObject()->SetActive(false);
    if (hc->gameplayUI) hc->gameplayUI->gameObject()->SetActive(true);
  }
  engine::Debug::Log("Competition game: one race on a topic from the sheet");
  world().LoadScene("Game_1");
}

}  // namespace Orvane::Common::UI
