#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
class Material;
}  // namespace engine
class EnemyAI;

// One AI racer, kept in TournamentManager::enemies for a whole tournament.
// A value record: change a copy and write it back at the same index.
struct Enemy {
  engine::Ref<engine::GameObject> go;        // spawned object of the current race
  engine::Ref<engine::GameObject> podium;    // podium laid with its last letter
  engine::Ref<engine::Transform> position;   // transform of go
  std::string username;                      // empty until chosen
  float wpm = 0;                             // 0 until chosen; logged only
  float cpm = 0;                             // 0 until chosen; sets the pace
  int points = 0;                            // tournament points so far
  engine::Ref<engine::Animator> animator;
  engine::Ref<EnemyAI> script;
  std::shared_ptr<engine::Material> material;  // none until chosen
  int hatIndex = 0;
  int glassesIndex = 0;
  bool initialised = false;                  // accessories chosen

  // For the log: {"username":...,"wpm":...,"cpm":...,"points":...,...}
  std::string ToString() const;
};
