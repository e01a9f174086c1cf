#pragma once
#include <array>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticReset.h"
#include "engine/core/World.h"

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class Text;
class TouchScreenKeyboard;
}  // namespace engine
class CameraFollow;
class CountdownHandler;
class KeyboardController;
class TimerTrack;

// The early form of the race, kept in its own scene ("Legacy"): one fixed
// sentence in capitals scrolling left as it is typed, a bear that runs while
// the letters are right, two opponents that just run, and a finish with the
// player's WPM and a made-up score list.
class GameManagerLegacy : public engine::MonoBehaviour {
 public:
  static inline GameManagerLegacy* Instance = nullptr;
  static constexpr float kStartTextPos = 30;
  static constexpr double kStopRunningAfter = 3;
  static constexpr float kPushForce = 300;

  std::string printBoxText;
  int letterIndex = 0;
  int words = 0;
  float wpm = 0;
  float textPos = kStartTextPos;
  float textboxAdjustWidth = 0;
  bool allowLowercase = false;
  bool debugQuickWin = false;
  bool hasWon = false;
  bool keyboardActivated = false;
  bool gameStarted = false;
  engine::TouchScreenKeyboard* keyboard = nullptr;

  engine::Text* lastInput = nullptr;
  engine::Text* textBox = nullptr;
  engine::Text* printBox = nullptr;
  engine::Text* wpmBox = nullptr;
  engine::Text* wpmEndBox = nullptr;
  engine::RectTransform* printBoxTransform = nullptr;
  CameraFollow* cameraFollow = nullptr;
  TimerTrack* timerTrack = nullptr;
  CountdownHandler* countdownHandler = nullptr;
  engine::GameObject* CameraCelebrate = nullptr;
  KeyboardController* keyboardController = nullptr;
  engine::Animator* animatorUser = nullptr;
  engine::GameObject* banner = nullptr;
  engine::GameObject* enemy1 = nullptr;
  engine::GameObject* enemy2 = nullptr;
  engine::Prefab enemy1Template;
  engine::Prefab enemy2Template;
  engine::Transform* enemyParent = nullptr;
  engine::GameObject* confetti = nullptr;
  engine::GameObject* question = nullptr;
  engine::GameObject* leaderboard = nullptr;
  std::array<engine::Text*, 3> userScores{};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;
  void OnDestroy() override;

  void StartGame();
  void NewGame();
  void AnswerQuestion(int answer);
  void SubmitWord();
  void DeleteLetter();
  void HighlightLetter();

 private:
  void SetUpGame();
  void OpenKeyboard();
  void TakeKey(const std::string& key);
  void Win();
  void SetEnemiesRunning(bool run);
  engine::Routine StopRunning();
  engine::Coroutine stopRunning_;
  static engine::StaticReset staticReset;
};
