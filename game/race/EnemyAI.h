#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"
#include "game/race/AccessoryGroup.h"

namespace engine {
class Animator;
class Material;
class SkinnedMeshRenderer;
}  // namespace engine
class GameManager;
class LoadPlayers;
class RaceResults;

// One AI bear of the current race: lays its letters on its own timer at a
// pace taken from its record's CPM, runs up to each block, finishes and
// collects its place's points.
class EnemyAI : public engine::MonoBehaviour {
 public:
  int enemyIndex = 0;
  engine::Animator* bearAnimator = nullptr;
  float charactersPerMinute = 0;
  float wpm = 0;
  float durationBetweenEachLetter = 0;
  float userSpeed = 1;
  float tempEndSpeedBoost = 1;
  std::string username;
  int letterIndex = 0;
  bool hasWon = false;
  int sentenceLength = 0;
  bool started = false;
  std::vector<std::shared_ptr<engine::Material>> mats{nullptr};  // one body slot
  std::vector<AccessoryGroup> accessories;                       // hats, glasses
  engine::SkinnedMeshRenderer* bodyRenderer = nullptr;           // where mats go

  // Shared by every racer of a scene; looked up again once their scene is gone.
  static inline engine::Ref<LoadPlayers> loadPlayers;
  static inline engine::Ref<GameManager> gameManager;
  static inline engine::Ref<RaceResults> raceResults;

  void Awake() override;
  void Start() override;
  void Update() override;

  engine::Routine InstantiateLetter();
  engine::Routine AutoWin(int index);
  engine::Routine EnableAnimator();

 private:
  void LookUpShared();
  void Win();
  static engine::StaticReset staticReset;
};
