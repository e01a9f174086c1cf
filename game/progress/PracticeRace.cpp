/*
 * Hands a chosen sentence from the menu to the race scene. Start stores it in a static and loads
 * the scene, and the race then collects it through TakeSentence. The static is needed because the
 * value has to outlive the scene change.
 */
#include "game/progress/PracticeRace.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/content/APIManager.h"
#include "game/race/PlayerManager.h"
#include "ui/shell/GameplayUI.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/MainMenuUI.h"

using Orvane::Common::UI::HCUIManager;

engine::StaticReset PracticeRace::staticReset([] { pending_.reset(); });

std::vector<std::string> PracticeRace::SheetSentences() {
  std::vector<std::string> out;
  auto* api = APIManager::Instance;
  if (!api) return out;
  for (const auto& topic : api->configData.topics) {
    for (const auto& subject : topic.subjects) {
      for (const auto& row : subject.data) {
        if (!row.sentence.empty()) out.push_back(row.sentence);
      }
    }
  }
  return out;
}

// Does nothing at all when the sentence is empty or there is no world, so a failed start leaves no
// practice pending and the menu untouched.
void PracticeRace::Start(const std::string& sentence) {
  if (sentence.empty()) return;
  auto* world = engine::World::current();
  if (!world) return;
  // Set before the scene is loaded, so the sentence is already waiting when the new race asks for
  // it.
  pending_ = sentence;
  // The race runs as a warm-up: one race, no question, no tournament.
  if (auto* pm = PlayerManager::Instance) pm->hasCompletedTutorial = false;
  if (auto* hc = HCUIManager::Instance) {
    if (auto* menu = hc->mainMenuUI) menu->gameObject()->SetActive(false);
    if (auto* gameplay = hc->gameplayUI) gameplay->gameObject()->SetActive(true);
  }
  engine::Debug::Log("Practice race on the weak keys: " + sentence);
  world->LoadScene("Game_1");
}

// Reading also clears, so the race after this one gets no sentence and runs as usual.
std::optional<std::string> PracticeRace::TakeSentence() { return std::exchange(pending_, std::nullopt); }
