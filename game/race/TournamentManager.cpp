#include "game/race/TournamentManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/GameAnalytics.h"

engine::StaticReset TournamentManager::staticReset([] { Instance = nullptr; });

void TournamentManager::Awake() {
  if (Instance && Instance != this) {
    // Every reload of the race scene brings a fresh copy; the tournament's
    // state lives on in the first one.
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(gameObject());
  auto& analytics = engine::platform::GameAnalytics::Get();
  analytics.NewDesignEvent("Visted:Match-" + std::to_string(roundNumber + 1));
  analytics.NewDesignEvent("Visted:Tournament");
}

void TournamentManager::Start() {
  if (Instance != this) return;
  user.points = 0;
  scoresPerPlace = ScoresPerPlace{};
}

void TournamentManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TournamentManager::Reset() {
  tournamentWpm.clear();
  enemies = std::vector<Enemy>();
  roundNumber = 0;
}
