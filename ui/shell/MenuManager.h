#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

namespace engine {
class Animator;
class Button;
class Renderer;
class GameObject;
class Text;
}  // namespace engine

class DebugDropdown;
class SoundHandler;
class TopicSpinner;

// The menu scene's manager: starts the warm-up race or the topic spinner when
// Play is pressed, keeps the level bar and the challenge rewards up to date,
// and hands the menu's play button to the content manager.
class MenuManager : public engine::MonoBehaviour {
 public:
  engine::Button* playButton = nullptr;
  engine::Button* tapToPlay = nullptr;
  DebugDropdown* debugDropdown = nullptr;
  TopicSpinner* topicSpinner = nullptr;
  engine::Animator* bear = nullptr;
  float scrollSpeed = 0.5f;
  std::vector<engine::GameObject*> offlineGOToHide;
  engine::Prefab coinAnimation;
  engine::GameObject* claimPopup = nullptr;
  engine::GameObject* claimIconLvl10 = nullptr;
  engine::Text* coin_text = nullptr;
  engine::GameObject* sound = nullptr;
  SoundHandler* soundHandler = nullptr;  // applies the volumes
  bool levelBarUpdated = false;
  engine::Renderer* rend = nullptr;  // the scrolling background

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // Listener of the app controller's OnPlay.
  void OnTapToPlay();
  // Loads "Boss" when the spinner stopped on the boss, else "Game_1".
  void LoadScene();
  // Listener of the content manager's OnSentenceReady.
  void ActivateTapToPlay();
  void ChallengeDataReady();
  void UpdateBar();
  void UserConfigLoaded();
  void UserSignedIn();
  void UserLoggedOut();
  void UserLevelReady();
  void InitializeProfile();
  void one();
  void two();
  void clear_pref();
  void OnUpdateMusicVolumeHandler(float value);
  void OnUpdateSFXVolumeHandler(float value);
  void soundon();
  void soundoff();

  // Whether Play goes to the spinner (true) or straight into the warm-up.
  static bool WarmupDue();

 private:
  engine::Routine ToSplash();
  engine::Routine ProfileCoins();
  void AttachPlayerManager();
  // The configured game's coin member of the raw profile ("<game>_coins").
  static std::string CoinsMemberName();
  void DetachPlayerManager();
  void ShowLevelNumber();
  // Whether this manager heard the configuration arrive; if not, and one is
  // loaded, it acts on it when it starts.
  bool configHeard_ = false;
};
