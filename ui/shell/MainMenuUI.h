#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// The main menu screen, a child of the app controller. Its play button is
// named "Play".
class MainMenuUI : public engine::MonoBehaviour {
 public:
  engine::Text* coinsText = nullptr;
  engine::Text* tokariText = nullptr;
  engine::Text* levelNumberText = nullptr;
  engine::GameObject* authButton = nullptr;
  engine::GameObject* profileButton = nullptr;
  engine::GameObject* playButton = nullptr;
  engine::Image* bossImage = nullptr;
  std::array<engine::GameObject*, 5> levelsIndicator{};
  std::vector<std::string> bossSprites;  // at least 3
  engine::GameObject* weekRewardButton = nullptr;

  void OnEnable() override;
  void OnDisable() override;

  void UpdateLoginStatus();
  void UpdateRewardButtonStatus();
  // "Level N", the level dots up to the next boss and the boss picture.
  void UpdateLevelNumber(int level);

  void OnSettingsButtonPress();
  void OnLevelSelectButtonPress();
  void OnCustomiseButtonPress();
  void OnCustomiseClose();
  void OnAuthButtonPress();
  void OnAboutButtonPress();
  void OnPlayButtonPress();
  void OnProfileButtonPress();
  void OnLumoraButtonPress();
  void OnCompetitionPress();

  // The level dots shown and the boss picture's index for a level.
  static int DotsForLevel(int level);
  static int BossIndexForLevel(int level);
};

}  // namespace Orvane::Common::UI
