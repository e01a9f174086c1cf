#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}

namespace Orvane::Common::UI {

class LevelCompleteEdUI;

// The screen that closes a level: the coins it earned, verified by the
// economy service (offline: counted on the device), and the way on, through
// the advert screen when the network is there.
class LevelCompleteUI : public engine::MonoBehaviour {
 public:
  engine::Text* coinText = nullptr;
  engine::Text* coinsCaluclationText = nullptr;  // the item count
  engine::Text* multiplierText = nullptr;
  engine::Text* bossMultiplierText = nullptr;
  engine::Text* levelCalculatedCoinText = nullptr;
  LevelCompleteEdUI* levelCompleteEd = nullptr;
  int levelCoins = 0;

  void OnEnable() override;
  void Update() override;
  void SetLevelCompleteCoins(int currentAmount, float multiplier, int level, float bossMultiplier);
  void NextPress();
  void OnNextButtonPress();

  // "1.5" for 1.5f, "2" for 2.0f: how a multiplier reads on the screen.
  static std::string Factor(float value);
  // What the offline edition pays: items × (multiplier + 1), then × the boss
  // multiplier on a boss level, each product truncated toward zero.
  static int OfflineCoins(int currentAmount, float multiplier, float bossMultiplier);

 private:
  void ShowScaled(bool shown);
};

}  // namespace Orvane::Common::UI
