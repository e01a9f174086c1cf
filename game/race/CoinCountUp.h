#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "game/content/CoinReasons.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameManager;

// The coins a race (or the tournament) earned, counted up line by line with
// their reason under the results: "1st place +1000", "Letters typed right
// +245", then the total. The lines are the reward rules' own (APIManager
// keeps them with each report), so what counts up is what was paid.
class CoinCountUp : public engine::MonoBehaviour {
 public:
  static constexpr int kRows = 5;
  static constexpr float kSecondsPerLine = 0.7f;

  GameManager* race = nullptr;
  engine::GameObject* panel = nullptr;
  std::vector<engine::Text*> reasons;  // one per row
  std::vector<engine::Text*> amounts;

  static CoinCountUp* Build(engine::GameObject* canvas, GameManager* race);
  // "+1000" for a line shown `seconds` after its count began.
  static long long ShownAmount(long long amount, float seconds);

  void Start() override;
  void LateUpdate() override;
  // The lines being counted (with a "Total" line when there are several).
  const std::vector<CoinReason>& Lines() const { return lines_; }
  bool Done() const;

 private:
  void Show();
  int seenReports_ = 0;
  std::vector<CoinReason> lines_;
  float elapsed_ = -1;  // < 0: nothing to count in this race yet
};
