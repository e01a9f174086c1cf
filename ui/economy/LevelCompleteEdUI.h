#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

class GuageNeedle;
class LevelCompleteUI;

// The advert screen after a level: the player stops a swinging needle to
// pick a coin bonus, a rewarded advert is offered (OnShowEd), and when it
// closes (OnCloseEd) the bonus is credited by the economy service; a watched
// advert also pays 50 Tokari through the reward box. The skip link shows
// after 3 s and leaves at any time.
class LevelCompleteEdUI : public engine::MonoBehaviour {
 public:
  static constexpr const char* ADVERT_BONUS_PATH = "/eds/add-user-coins";
  static constexpr int kWatchedTokari = 50;
  static constexpr double kSkipLinkSeconds = 3.0;
  static constexpr double kAdvertAfterSeconds = 1.0;

  engine::Text* coinsText = nullptr;
  engine::Text* buttonCoinsText = nullptr;
  GuageNeedle* guageNeedle = nullptr;
  std::vector<int> rewardCoins;
  int levelCoins = 0;
  engine::GameObject* coinsButton = nullptr;
  engine::GameObject* nextLevelTextButton = nullptr;
  engine::GameObject* nextButton = nullptr;
  engine::GameObject* tapToStop = nullptr;
  LevelCompleteUI* levelComplete = nullptr;
  int guageIndex = 0;
  bool isStopped = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Show(int coins);
  void OnEdButtonPress();
  void OnEdClose(bool isEd);
  void NextLevelButtonPress();

 private:
  int BonusAt(int index) const;
  void CreditCoins();
  engine::Routine ShowSkipLinkLater();
  engine::Routine ShowAdvertLater();
  bool advertWatched_ = false;  // the closed advert was watched: its Tokari go with the bonus
};

}  // namespace Orvane::Common::UI
