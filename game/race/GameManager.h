#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticReset.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/World.h"
#include "game/progress/KeyRecord.h"
#include "game/race/Enemy.h"

namespace engine {
class Animator;
class Material;
class Text;
class SkinnedMeshRenderer;
}  // namespace engine
class Shaker;
class RaceResults;
class CountdownHandler;

// The race scene's controller: prints the sentence, reads the system
// keyboard, judges every key, moves the player's bear, keeps the live place,
// finishes the race and hands over to the question, the next race or the end
// of the tournament.
class GameManager : public engine::MonoBehaviour {
 public:
  // The space/"x"/"." shortcuts come from a phone build without a hardware
  // keyboard; on the desktop they would fire on every typed space, x and full
  // stop, so they stay off unless the game is started with --dev-shortcuts.
  // Process configuration like the settings: a new World keeps it (tests
  // that turn it on turn it off again).
  static inline bool devShortcutsEnabled = false;

  // The last tournament's final standings (username, points), best first;
  // kept after the race scene has gone so the menu can still be asked.
  static inline std::vector<std::pair<std::string, int>> finalStandings;

  // --- typing ---
  std::string sentence;
  int letterIndex = 0;
  int lastWrongIndex = -1;
  // Every wrong key of this race: the competition's accuracy, and a view
  // flashes each one.
  int wrongLetters = 0;
  KeyRecorder keyRecorder;  // the per-key record of this race
  bool isCompetition = false;  // a competition race: one race, no question, its score reported
  std::vector<bool> inputResults;
  engine::TouchScreenKeyboard* keyboard = nullptr;
  bool keyboardReady = false;
  std::string keyboardInputText;
  int lastKeyboardTextLength = 0;
  float timerValue = 0;
  // How long the sentence has taken to type so far, in whole milliseconds.
  int TypingMs() const;
  float levelWPM = 0;
  float amountToMove = 0.5f;  // block length along the track (scene value)
  float userSpeed = 0;

  // --- race flags ---
  bool started = false;
  bool promptWin = false;
  bool hasWon = false;
  bool tournamentSetUp = false;
  bool isTutorial = false;
  int userPosition = 1;
  std::string rank;
  std::vector<std::string> winnersArray;
  std::vector<Enemy> tournamentPositions;
  bool podiumDisplayed = false;
  bool exited = false;

  // --- scene values ---
  std::vector<std::string> warmUpSentences;
  std::vector<engine::Transform*> spawns;
  engine::Prefab enemyGO;
  std::vector<std::shared_ptr<engine::Material>> skins;
  // The scene's racer names and gold body material, handed to a player
  // manager whose scene set none.
  std::vector<std::string> racerNames;
  std::shared_ptr<engine::Material> goldSkin;

  // --- scene references ---
  engine::Text* floorText = nullptr;
  engine::GameObject* floorTile = nullptr;  // the block marker
  engine::Prefab floorTilePrefab;           // builds a laid block like the marker
  engine::Prefab wrongTile;
  engine::Prefab podiumPrefab;              // the podium template
  engine::Ref<engine::GameObject> podium;   // the player's placed podium
  engine::Transform* letterBlocks = nullptr;
  engine::Transform* lastBlocks = nullptr;
  engine::GameObject* user = nullptr;
  engine::Animator* animatorUser = nullptr;
  Shaker* shaker = nullptr;
  engine::Text* wpmCertificateText = nullptr;
  engine::GameObject* newRecord = nullptr;
  engine::GameObject* coinsGo = nullptr;
  engine::Text* userPositionText = nullptr;
  engine::GameObject* fakeKeyboard = nullptr;
  engine::GameObject* keyboardBtn = nullptr;
  engine::GameObject* EndBlock = nullptr;
  CountdownHandler* countdown = nullptr;
  engine::GameObject* popupUserList = nullptr;
  engine::GameObject* popupQuestion = nullptr;
  engine::GameObject* levelBar = nullptr;
  engine::GameObject* roundNumberUI = nullptr;
  engine::GameObject* stageCamera = nullptr;
  engine::GameObject* animatorCamera = nullptr;
  RaceResults* raceResults = nullptr;
  engine::SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
  engine::Text* coinsText = nullptr;

  void Start() override;
  void Update() override;
  void LateUpdate() override;  // the after-animation step
  void OnGUI() override;       // keyboard polling

  // Opens the keyboard and shows the countdown.
  void StartGame();
  // Bound to keyboardBtn: opens the keyboard again.
  void ShowKeyboard();
  // Height of the system keyboard in screen pixels (700 off the phones).
  float GetKeyboardSize() const;
  // Called by the countdown as its last image shows.
  void StartRace();
  // The live place; isUser says whose letter was just laid.
  void SetPositionInRace(bool isUser);
  void AnswerQuestion(const std::string& answer);
  void GetNextGame();
  void EndTournament(bool isTutorial);

  // "1st", "2nd", "3rd", "4th", ... ("11th", "12th", "13th" too).
  static std::string PositionText(int place);
  // Pieces of the sentence split at every space (two spaces in a row add one).
  static int WordCount(const std::string& sentence);
  // Rounded to two decimals with exact halves to the even neighbour.
  static float RoundTwoDecimals(double value);

 private:
  std::string PickSentence();
  void AddKey(const std::string& key);
  void AddLetter(const std::string& key);
  void GetNextLetter();
  void WrongLetter();
  void MoveCharacter();
  void EndOfSentence();
  void AdvanceUser();
  void Win();
  void HandOverAfterResult();
  void ExitToMenu();
  void OpenKeyboard();
 public:
  // The system keyboard as typing races want it: no autocorrection, one line,
  // its own input line hidden. The boss fight opens it the same way.
  static engine::TouchScreenKeyboard* OpenTypingKeyboard();
 private:
  void SetUpRacers();
  void UpdateFloorText(bool typedPart);
  std::string WarmUpSentence() const;
  std::string NonEmptySentence(const std::string& s) const;

  static engine::StaticReset staticReset;
  bool setUp_ = false;        // the scene had its content manager
  int userFinishIndex_ = -1;  // the player's entry in winnersArray
};
