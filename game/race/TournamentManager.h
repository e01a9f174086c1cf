#pragma once
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticReset.h"
#include "game/race/Enemy.h"
#include "game/race/ScoresPerPlace.h"
#include "game/race/User.h"

// The state of one tournament (four races on one topic and subject). Comes
// with the race scene; the first copy survives the reloads of the
// tournament, every later copy destroys itself.
class TournamentManager : public engine::MonoBehaviour {
 public:
  static inline TournamentManager* Instance = nullptr;

  std::vector<Enemy> enemies;       // three empty records from the scene
  int roundNumber = 0;              // 0..3, raised by APIManager::GetNextSentence
  User user;
  std::vector<float> tournamentWpm;  // one rounded WPM per race
  ScoresPerPlace scoresPerPlace;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The player leaves: forget the racers, the speeds and the round.
  void Reset();

 private:
  static engine::StaticReset staticReset;
};
