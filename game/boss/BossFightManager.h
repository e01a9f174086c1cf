#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"
#include "game/boss/Heart.h"
#include "game/boss/HeartData.h"
#include "game/progress/KeyRecord.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Material;
class RectTransform;
class Renderer;
class Text;
class TouchScreenKeyboard;
}  // namespace engine

class AnimationEvents;
class BossLevelComplete;
class Shaker;

enum class typeOfItem { skull = 0, meteor = 1 };

// The boss scene's controller: the words to type, the damage they do, the
// boss's attack timer, the player's hearts, and how a fight ends and what of
// it is kept for the next one.
class BossFightManager : public engine::MonoBehaviour {
 public:
  static constexpr float kFullBossHealth = 680;

  // --- fight values ---
  float bossHealth = kFullBossHealth;
  engine::RectTransform* lifeBar = nullptr;
  float attackMultiplier = 1;  // scene value
  float numberOfHearts = 4;
  float heartsLeft = 4;
  std::vector<HeartData> hearts;
  Heart fullHeart{"heart_full", 0, "full"};
  Heart halfHeart{"heart_half", 1, "half"};
  Heart emptyHeart{"heart_empty", 2, "empty"};
  std::map<std::string, Heart> heartConfig;

  // --- words ---
  std::vector<std::string> wordList;
  std::vector<std::string> wordListDeducted;
  std::string currentSentence;
  int letterIndex = 0;
  int attemptsToFindWord = 0;
  int wordsTyped = 0;  // words finished in this fight (the result screen tells them)

  // --- timing ---
  float attackWaitDuration = 0;
  double timeSinceEnemyIdle = 0;
  double timeSinceEnemyHurt = -1000;
  int randomAttackInt = 0;

  bool readyToAttack = false;
  bool attackInProgress = false;
  bool useAttackTextfield = false;
  bool isUserDead = false;
  bool isEnemyDead = false;
  bool isTapToMenuActive = false;
  bool lookAt = false;
  bool debug = false;
  std::string lastClipName;

  engine::TouchScreenKeyboard* keyboard = nullptr;
  std::string keyboardInputText;
  int lastKeyboardTextLength = 0;
  int coinsIncreasedBy = 0;

  // --- the opening camera move and the beaten roll ---
  float startFieldOfView = 60;
  float targetFieldOfView = 90;
  float startXPosition = 18;
  float targetXPosition = 8;
  float lerpDuration = 2;
  float timeElapsed = 0;
  float targetDeadRotationZ = -91.4f;

  // --- scene references ---
  engine::GameObject* bossGO = nullptr;
  engine::Animator* bossAnimator = nullptr;
  engine::Renderer* bossSkinnedMeshRenderer = nullptr;
  std::shared_ptr<engine::Material> bossOriginalMaterial;
  std::shared_ptr<engine::Material> materialHurt;
  engine::Text* Textfield = nullptr;
  engine::Text* Textfield2 = nullptr;
  engine::GameObject* wordBox = nullptr;
  engine::GameObject* wordBoxCam = nullptr;
  engine::GameObject* wordBoxCamContainer = nullptr;
  engine::RectTransform* heartContainer = nullptr;
  engine::Prefab heartPrefab;
  engine::GameObject* hurt = nullptr;
  engine::GameObject* hurtDup = nullptr;
  engine::GameObject* tapToContinue = nullptr;
  engine::GameObject* keyboardBtn = nullptr;
  engine::GameObject* fakeKeyboard = nullptr;
  engine::Camera* mainCamera = nullptr;
  engine::GameObject* mainCameraParent = nullptr;
  engine::Camera* cameraMonster = nullptr;
  Shaker* shaker = nullptr;
  Shaker* shakerDead = nullptr;
  BossLevelComplete* bossLevelComplete = nullptr;
  engine::AudioSource* bossHurtAudio = nullptr;
  std::shared_ptr<engine::AudioClip> bossLaugh;
  std::vector<std::shared_ptr<engine::AudioClip>> bossHurtClips;
  engine::AudioSource* hitAudio = nullptr;
  std::shared_ptr<engine::AudioClip> skullHitAudio;
  std::shared_ptr<engine::AudioClip> meteorHitAudio;
  std::shared_ptr<engine::AudioClip> meteorStrikeAudio;

  // The projectile in flight (it registers itself when it starts).
  engine::Ref<AnimationEvents> currentAnimationEvents;
  // Where the monster camera looks while lookAt is set.
  engine::Ref<engine::Transform> lookAtTarget;

  // --- operations of the animation events and buttons ---
  void ShowKeyboard();
  void Injure(float amount);
  void UserDead();
  void SwitchCam();
  void LookAt(engine::Transform* item);
  void ResetLookAt();
  void GetNewWord(bool isFastAttack);
  void SetHitAudioAndPlay(typeOfItem itemType);
  engine::Routine PlayerWin();
  float bossHealthFloat() const { return bossHealth; }

  // The text of a heart state ("full", "half", "empty").
  static const char* HeartName(heartSizes size);
  // x scale of the word boxes for a word of `length` letters.
  static float BoxScaleFor(size_t length);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;

  // For tests and the script commands: a key as the keyboard would give it.
  void AddKey(const std::string& key);

 private:
  void OpenKeyboard();
  void AddLetter(const std::string& key);
  void GetNextLetter();
  void HurtEnemy();
  void GetEnemyAttack();
  float GetAttackWaitDuration();
  void UpdateBoxScale();
  void UpdateHeartSprite(size_t index, heartSizes size);
  void HurtFlash();
  static constexpr double kHurtGlowSeconds = 0.3;  // how long a hit keeps the boss red
  engine::Routine TapToMenuActivate();
  void SetCoinsIncreasedByTo(int coins);
  float PlayerCpm() const;
  std::string DrawWord();
  void ShowWord();
  void KeepKeyRecord();

  KeyRecorder keyRecorder_;  // the per-key record of this fight

  engine::Vector3 monsterCameraRotation_{0, 0, 0};
  engine::Vector3 deadRotation_{0, 0, 0};
  int hurtFlashStep_ = 3;
  bool setUp_ = false;
};
