#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameManager;

// The podium framed for a reader: when the tournament ends, a panel above
// the bears shows the three blocks with their place ("1st" on the block),
// each bear's name and tournament points above it, the fourth place under
// them and how to go on. The 3-D blocks rise behind it; the panel is what a
// child (and a parent looking over) reads.
class PodiumBoard : public engine::MonoBehaviour {
 public:
  struct Entry {
    std::string name;
    int points = 0;
    bool isPlayer = false;
  };

  GameManager* race = nullptr;
  engine::GameObject* board = nullptr;  // shown once the standings are known
  engine::Text* title = nullptr;
  std::vector<engine::Text*> places;  // "1st".. on the blocks, by standing
  std::vector<engine::Text*> names;
  std::vector<engine::Text*> points;

  // "1st", "2nd", "3rd", "4th", ...
  static std::string PlaceName(int place);
  // "1 point", "9 points".
  static std::string PointsText(int points);
  // The standings as the board lists them: the player's own line named as
  // on the race results ("You" without a name of two letters or more).
  static std::vector<Entry> Entries(const GameManager& race);

  // Builds the (hidden) board under the race's canvas.
  static PodiumBoard* Build(engine::GameObject* canvas, GameManager* race);

  void LateUpdate() override;
  void Fill(const std::vector<Entry>& entries);

 private:
  bool filled_ = false;
};
