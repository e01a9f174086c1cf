#pragma once
#include <string>

#include "engine/core/MonoBehaviour.h"

class BossFightManager;
namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The boss fight's result screen: the coins of a win, or the health taken
// off and the number of the fight after a loss; a new fight or the menu.
class BossLevelComplete : public engine::MonoBehaviour {
 public:
  BossFightManager* bossFightManager = nullptr;
  engine::GameObject* bg = nullptr;
  engine::GameObject* content = nullptr;
  engine::GameObject* winMsg = nullptr;
  engine::GameObject* loseMsg = nullptr;
  engine::Text* coinsText = nullptr;
  engine::Text* healthText = nullptr;
  engine::Text* numberOfFightsText = nullptr;
  engine::RectTransform* health = nullptr;
  engine::Button* bossMenuBtn = nullptr;
  engine::Button* retryBtn = nullptr;
  engine::Text* cheerText = nullptr;  // under the win's title
  engine::Text* wordsText = nullptr;  // the words typed in a lost fight

  // How long the menu button waits after a loss (a key still being typed
  // must not leave the fight's result unread); its label counts down.
  static constexpr int kMenuWaitSeconds = 2;
  // "Menu in 2", ..., then "Menu".
  static std::string MenuLabel(int secondsLeft);
  // "You typed 1 word" / "You typed 7 words".
  static std::string WordsLine(int words);

  void ShowWin(int amountToIncrease);
  void ShowLose(int healthLeft, int numberOfFights);
  void Retry();
  void GoToScene();

  // "1st", "2nd", "3rd", otherwise the number and "th".
  static std::string Ordinal(int n);
  bool shown() const;
  bool win() const { return win_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowScreen();
  engine::Routine EnableMenuButton();
  bool win_ = false;
};
