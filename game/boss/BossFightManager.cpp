/*
 * Runs a typing fight: keyboard text becomes letters, finished words become damage, and a timer
 * tied to the boss's animation clip starts its attacks. OnGUI passes a new character through
 * AddKey and AddLetter to GetNextLetter, which at a word's end draws the next word and then hurts
 * the boss. Update moves the cameras, ends the red glow and starts attacks. Both sides share
 * attackWaitDuration: typing shortens or redraws it, and clip changes set it again. Start must
 * complete first, since OnGUI and Update return until setUp_ is true. HurtEnemy and UserDead end
 * the fight and save the boss's health.
 */
#include "game/boss/BossFightManager.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boss/AnimationEvents.h"
#include "game/boss/BossLevelComplete.h"
#include "game/content/APIManager.h"
#include "game/progress/RaceStatsReporter.h"
#include "game/race/GameManager.h"
#include "game/race/PlayerManager.h"
#include "game/race/Shaker.h"
#include "ui/weekreward/WeekTasks.h"

namespace text = engine::text;
using engine::Debug;

namespace {
// Scene references may be unset, so a null object is skipped and callers need no check of their
// own.
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// The word used when a fight has no words at all (a topic without boss
// words and without a name), and the meteor's word of last resort.
constexpr const char* kFallbackWord = "run";
// The values of `randomAttackInt`.
constexpr int kSkullAttack = 0;
constexpr int kMeteorAttack = 1;
}  // namespace

const char* BossFightManager::HeartName(heartSizes size) {
  switch (size) {
    case heartSizes::full:
      return "full";
    case heartSizes::half:
      return "half";
    case heartSizes::empty:
      return "empty";
  }
  // Reached by a value outside the three enumerators, so the result is never null and still
  // matches a key of heartConfig.
  return "full";
}

// Linear in the letter count, with a cap: 5 letters give 5 * 0.2033 + 0.2233 = 1.2398, and from 27
// letters on the result stays at 5.61.
float BossFightManager::BoxScaleFor(size_t length) {
  return std::min(static_cast<float>(length) * 0.2033f + 0.2233f, 5.61f);
}

float BossFightManager::PlayerCpm() const {
  PlayerManager* pm = PlayerManager::Instance;
  float cpm = pm ? pm->playerData.cpm : PlayerManager::kDefaultCpm;
  // A speed of 0 would make every wait infinite; the load defaults never
  // give one, but a test or an old file might.
  return cpm > 0 ? cpm : PlayerManager::kDefaultCpm;
}

// ---------------------------------------------------------------- lifecycle

void BossFightManager::Awake() {
  if (!bossAnimator && bossGO) bossAnimator = bossGO->GetComponentInChildren<engine::Animator>(true);
}

void BossFightManager::OnEnable() {
  if (APIManager* api = APIManager::Instance) {
    api->OnCoinsCalculated.AddListener(this, [this](int coins) { SetCoinsIncreasedByTo(coins); });
  }
}

void BossFightManager::OnDisable() {
  // The listener's lambda holds a raw this, so it must be gone before this object is.
  if (APIManager* api = APIManager::Instance) api->OnCoinsCalculated.RemoveListener(this);
}

void BossFightManager::Start() {
  APIManager* api = APIManager::Instance;
  PlayerManager* pm = PlayerManager::Instance;
  // Returning here leaves setUp_ false, so Update and OnGUI stay idle until the menu scene has
  // loaded.
  if (!api || !pm) {
    Debug::Log("The boss fight needs the app's start-up; back to the menu");
    world().LoadScene("Menu");
    return;
  }
  // Counted at the start of the fight, so the first fight is number 1 on the result screen. A win
  // sets it back to 0.
  pm->bossData.numberOfTries += 1;

  OpenKeyboard();
  Show(fakeKeyboard, false);
  Show(keyboardBtn, true);

  wordList.clear();
  wordList = api->GetBossWords();
  // The full list stays in wordList; this copy loses words as they are drawn, which keeps them
  // from coming up again until it runs out.
  wordListDeducted.insert(wordListDeducted.end(), wordList.begin(), wordList.end());
  if (wordList.empty()) Debug::LogWarning("The topic \"" + api->topic + "\" has no boss words; its name is used");

  // A health of 0 or less would make a boss that can never be hurt again.
  bossHealth = pm->bossData.health > 0 ? pm->bossData.health : kFullBossHealth;
  // Health doubles as the bar's width in layout units, so a full boss has a bar 680 wide.
  // HurtEnemy reads the width back to decide whether the boss has fallen.
  if (lifeBar) lifeBar->SetSizeDelta({bossHealth, lifeBar->sizeDelta().y});
  Debug::Log("bossHealth: " + engine::json::ShortestText(bossHealth));

  // Taken before anything turns the camera, because ResetLookAt returns to this rotation after a
  // meteor.
  if (cameraMonster) monsterCameraRotation_ = cameraMonster->transform()->eulerAngles();
  // The first word is the topic's name, not a draw from the list. It must be set before ShowWord,
  // GetAttackWaitDuration and UpdateBoxScale, which all read it.
  currentSentence = api->topic.empty() ? kFallbackWord : api->topic;
  letterIndex = 0;
  keyRecorder_.Begin(race_stats::Now());
  ShowWord();

  // The call also stores its draw in attackWaitDuration; this assignment replaces that with one
  // second more for the opening.
  attackWaitDuration = GetAttackWaitDuration() + 1;
  UpdateBoxScale();

  // Kept before the first hit swaps in materialHurt; HurtFlash puts this one back.
  if (bossSkinnedMeshRenderer) bossOriginalMaterial = bossSkinnedMeshRenderer->sharedMaterial();
  // The keys must equal the texts of HeartName. The map has to be filled before the loop below,
  // since UpdateHeartSprite looks its sprites up here.
  heartConfig = {{"full", fullHeart}, {"half", halfHeart}, {"empty", emptyHeart}};

  // Level 20 adds 2 to the default 4, which gives 6 hearts and a container 6 * 75 = 450 wide.
  numberOfHearts += static_cast<float>(pm->userLevel / 10);
  if (heartContainer) heartContainer->SetSizeDelta({numberOfHearts * 75, heartContainer->sizeDelta().y});
  hearts.clear();
  // Rounded up so that a fractional count has an image for its last part: 4.5 hearts need 5
  // images, as Injure may address index 4.
  const int images = static_cast<int>(std::ceil(numberOfHearts));
  for (int i = 0; i < images; ++i) {
    engine::GameObject* go = world().Instantiate(heartPrefab, heartContainer ? heartContainer->transform() : nullptr);
    hearts.push_back(HeartData{go, heartSizes::full});
    UpdateHeartSprite(hearts.size() - 1, heartSizes::full);
  }
  heartsLeft = numberOfHearts;
  timeSinceEnemyIdle = engine::Time::timeAsDouble();
  // Set last, so Update and OnGUI never see a half-prepared fight.
  setUp_ = true;
  engine::platform::GameAnalytics::Get().NewDesignEvent("Boss_Level_start");
}

// ---------------------------------------------------------------- keyboard

void BossFightManager::OpenKeyboard() { keyboard = GameManager::OpenTypingKeyboard(); }

void BossFightManager::ShowKeyboard() {
  // The length must go back to 0 with the new, empty keyboard. With the old count kept, the first
  // letters of the next word would not count as growth.
  lastKeyboardTextLength = 0;
  OpenKeyboard();
}

void BossFightManager::OnGUI() {
  if (!setUp_) return;
  auto* kb = engine::TouchScreenKeyboard::instance();
  const std::string t = kb ? kb->text : std::string();
  int length = static_cast<int>(text::Length(t));
  std::string c = text::Last(t);
  // An unchanged last character or an unchanged length means there is no new key. AddKey clears
  // keyboardInputText after each key, so a double letter such as the second "l" of "skull" still
  // gets through.
  if (c == keyboardInputText) return;
  if (length == lastKeyboardTextLength) return;
  keyboardInputText = c;
  const bool grew = length > lastKeyboardTextLength;
  // Taken before the key is judged: a finished word opens the keyboard
  // afresh (empty text, length 0), and that must not be overwritten.
  lastKeyboardTextLength = length;
  // Shorter text, as after a backspace, updates the stored length but is not judged as a key.
  if (grew) AddKey(c);
}

void BossFightManager::AddKey(const std::string& key) {
  AddLetter(text::ToLower(key));
  keyboardInputText.clear();
}

void BossFightManager::AddLetter(const std::string& key) {
  // Covers an empty sentence, and keys that still arrive when the last word is used up after the
  // fight has ended.
  if (letterIndex >= static_cast<int>(text::Length(currentSentence))) return;
  // Both sides are lower case here, so capitals in a word need no shift key. An apostrophe also
  // accepts the curly quotes that phone keyboards put in its place.
  std::string s = text::ToLower(text::At(currentSentence, static_cast<size_t>(letterIndex)));
  bool correct = key == s || (s == "'" && (key == "\u2018" || key == "\u2019"));
  // The record gets the letter that was expected, not the key that was pressed, so a mistake
  // counts against the letter the player missed.
  keyRecorder_.Typed(s, correct, race_stats::Now());
  if (correct) {
    GetNextLetter();
  } else {
    engine::platform::Vibration::Get().Vibrate();
    // Each wrong key brings the next attack 0.1 seconds closer. A value below 0 is allowed and
    // just means the attack is already due.
    attackWaitDuration -= 0.1f;
  }
}

void BossFightManager::ShowWord() {
  engine::Text* field = useAttackTextfield ? Textfield2 : Textfield;
  if (!field) return;
  std::string lower = text::ToLower(currentSentence);
  if (letterIndex <= 0) {
    field->text = lower;
    return;
  }
  // Letters before letterIndex are done and shown in green: "skull" at index 2 becomes
  // "<color=green>sk</color>ull".
  size_t a = static_cast<size_t>(letterIndex);
  field->text = "<color=green>" + text::Substring(lower, 0, a) + "</color>" + text::Substring(lower, a);
}

void BossFightManager::GetNextLetter() {
  const int a = letterIndex + 1;
  letterIndex = a;
  const int length = static_cast<int>(text::Length(currentSentence));
  // With three letters to go the wait drops to 0, so the boss strikes as soon as its idle clip
  // allows. In an 8-letter word this happens after the fifth letter; words of three letters or
  // fewer never reach it. A meteor under way blocks it.
  if (length == a + 3 && !attackInProgress) attackWaitDuration = 0;
  if (a < length) {
    ShowWord();
    return;
  }
  if (lifeBar && lifeBar->sizeDelta().x <= 0) return;
  // Words typed after the fight has ended do nothing.
  if (isEnemyDead || isUserDead) return;

  // The word belonged to a meteor. The flag must be cleared before GetNewWord, or ShowWord would
  // write the next word into Textfield2, whose box is hidden here.
  if (useAttackTextfield) {
    useAttackTextfield = false;
    ResetLookAt();
    if (cameraMonster) cameraMonster->fieldOfView = targetFieldOfView;
    Show(wordBoxCamContainer, false);
    if (AnimationEvents* meteor = currentAnimationEvents.get()) meteor->Stopped();
  }
  ++wordsTyped;
  // Must come before HurtEnemy: it reopens the keyboard, which HurtEnemy closes again if this hit
  // ends the fight.
  GetNewWord(false);
  if (bossAnimator) bossAnimator->Play("Hurt", 0, 0);
  HurtEnemy();
}

// ---------------------------------------------------------------- words

std::string BossFightManager::DrawWord() {
  // Once all words have been used, draws come from the full list and may repeat.
  const std::vector<std::string>& from = wordListDeducted.empty() ? wordList : wordListDeducted;
  if (from.empty()) {
    // Nothing to draw from: keep the fight going on the topic's name.
    APIManager* api = APIManager::Instance;
    return api && !api->topic.empty() ? api->topic : kFallbackWord;
  }
  // The integer draw excludes its upper bound: size() itself, so every word,
  // the last one too, can come up.
  return from[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())))];
}

void BossFightManager::GetNewWord(bool isFastAttack) {
  ShowKeyboard();
  letterIndex = 0;
  std::string word;
  if (isFastAttack) {
    // The longest word the player can type in 3.2 seconds (80 percent of 4) at their own speed. A
    // cpm of 150 gives 2.5 * 4 * 0.8 = 8 letters.
    const float longest = PlayerCpm() / 60.0f * 4.0f * 0.8f;
    for (;;) {
      // Bounds the search when the topic has just long words: counting from 0, six draws that are
      // too long end in the fallback word.
      if (attemptsToFindWord > 5) {
        attemptsToFindWord = 0;
        word = kFallbackWord;
        break;
      }
      word = DrawWord();
      if (static_cast<float>(text::Length(word)) > longest) {
        ++attemptsToFindWord;
        continue;
      }
      break;
    }
  } else {
    word = DrawWord();
    // Removes one occurrence, so a word listed twice can come up twice. Nothing is found when the
    // draw came from the full list or was the topic's name. Words for fast attacks are not
    // removed.
    auto it = std::find(wordListDeducted.begin(), wordListDeducted.end(), word);
    if (it != wordListDeducted.end()) wordListDeducted.erase(it);
  }
  currentSentence = word;
  ShowWord();
  UpdateBoxScale();
}

void BossFightManager::UpdateBoxScale() {
  const float x = BoxScaleFor(text::Length(currentSentence));
  for (engine::GameObject* box : {wordBox, wordBoxCam}) {
    if (!box) continue;
    engine::Vector3 s = box->transform()->localScale();
    s.x = x;
    box->transform()->SetLocalScale(s);
  }
  // The box stretches with its word; the letters on it must not, or a long
  // word (a topic's name such as "world geography") runs off the window.
  if (Textfield && Textfield->transform()->parent() == (wordBox ? wordBox->transform() : nullptr) && x > 0) {
    // The inverse cancels the parent's stretch: a box at 1.2398 gives the text about 0.807, and
    // their product is 1.
    engine::Vector3 s = Textfield->transform()->localScale();
    s.x = 1 / x;
    Textfield->transform()->SetLocalScale(s);
  }
}

// ---------------------------------------------------------------- damage

void BossFightManager::HurtEnemy() {
  // A finished word ends a meteor attack, which lets GetEnemyAttack choose again and GetNextLetter
  // shorten the wait.
  attackInProgress = false;
  if (bossHurtAudio && !bossHurtClips.empty()) {
    // Excludes size(): any clip of the list, the last one too.
    bossHurtAudio->PlayOneShot(
        bossHurtClips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(bossHurtClips.size())))]);
  }
  if (shaker) shaker->Shake(0.3f, 0.3f);

  const float length = static_cast<float>(text::Length(currentSentence));
  // currentSentence is already the next word here, so the wait fits what the player must type now.
  // Six letters at a cpm of 120 take 3 seconds, and the draw lies between 1 and 4. The upper end
  // is at least 2.5, which leaves some room even for short words.
  const float b = length / (PlayerCpm() / 60.0f);
  // The float draw includes both ends.
  attackWaitDuration = engine::Random::Range(std::max(b - 2.0f, 0.0f), std::max(b + 1.0f, 2.5f));

  bossHealth -= attackMultiplier * 3.0f * length;
  if (lifeBar) lifeBar->SetSizeDelta({bossHealth, lifeBar->sizeDelta().y});
  if (bossAnimator) {
    bossAnimator->SetBool("Attack", false);
    bossAnimator->SetBool("Attack3", false);
  }

  // The bar was set from bossHealth just above, so both give the same answer; a scene without a
  // bar falls back to the health itself.
  const float width = lifeBar ? lifeBar->sizeDelta().x : bossHealth;
  if (width <= 0) {
    Debug::Log("dEAD");
    if (bossAnimator) bossAnimator->SetBool("Die", true);
    Show(wordBox, false);
    engine::TouchScreenKeyboard::Close();
    Show(fakeKeyboard, false);
    Show(keyboardBtn, false);
    isEnemyDead = true;
    KeepKeyRecord();
    Orvane::Common::UI::WeekTasks::BossFought();
    PlayerManager* pm = PlayerManager::Instance;
    // The request must go out before numberOfTries is set to 0 below, since it carries the number
    // of fights this win took.
    if (APIManager* api = APIManager::Instance) api->CoinRequestEndOfBoss(pm ? pm->bossData.numberOfTries : 0);
    if (pm) {
      pm->bossData.health = kFullBossHealth;
      pm->bossData.numberOfTries = 0;
      pm->SaveBossData();
    }
  }

  if (bossSkinnedMeshRenderer && materialHurt) bossSkinnedMeshRenderer->SetSharedMaterial(materialHurt);
  // Step 0 arms HurtFlash to restore the normal material once the glow time has passed.
  hurtFlashStep_ = 0;
  // The attack timer restarts as well, so the wait drawn above counts from this hit.
  timeSinceEnemyHurt = timeSinceEnemyIdle = engine::Time::timeAsDouble();
}

float BossFightManager::GetAttackWaitDuration() {
  // With no wait, the boss goes on attacking a beaten player whenever it is idle.
  if (isUserDead) return 0;
  const float length = static_cast<float>(text::Length(currentSentence));
  // Ten letters at a cpm of 100 give 10 / 2 - 1 = 4, so the draw lies between 2 and 5. For short
  // words the range becomes 0 to 2.5.
  const float a = length / (PlayerCpm() / 50.0f) - 1.0f;
  // The float draw includes both ends.
  attackWaitDuration = engine::Random::Range(std::max(a - 2.0f, 0.0f), std::max(a + 1.0f, 2.5f));
  return attackWaitDuration;
}

void BossFightManager::GetEnemyAttack() {
  // A meteor is still under way, so no second attack starts. Update has already parked the timer,
  // so the next try comes after a fresh idle clip or a hit on the boss.
  if (attackInProgress) {
    attackWaitDuration = 2;
    return;
  }
  // Skull or meteor with equal chance: the integer draw excludes its upper
  // bound, so it is 2 to give 0 or 1.
  randomAttackInt = isUserDead ? kSkullAttack : engine::Random::Range(kSkullAttack, kMeteorAttack + 1);
  if (debug) Debug::Log("Attack value: " + std::to_string(randomAttackInt));
  if (!bossAnimator) return;
  if (randomAttackInt == kMeteorAttack) {
    // Set for the meteor alone, and cleared by HurtEnemy when a word is finished.
    attackInProgress = true;
    // One flag is cleared before the other is set, so the animator never has both attacks
    // requested at once.
    bossAnimator->SetBool("Attack", false);
    bossAnimator->SetBool("Attack3", true);
  } else {
    bossAnimator->SetBool("Attack3", false);
    bossAnimator->SetBool("Attack", true);
  }
}

// ---------------------------------------------------------------- the player

void BossFightManager::UpdateHeartSprite(size_t index, heartSizes size) {
  // An index past the last image is ignored, so callers need not check it against the number of
  // hearts.
  if (index >= hearts.size()) return;
  hearts[index].currentHeart = size;
  engine::GameObject* go = hearts[index].heartGo.get();
  if (!go) return;
  auto* image = go->GetComponent<engine::Image>();
  if (!image) image = go->GetComponentInChildren<engine::Image>(true);
  auto it = heartConfig.find(HeartName(size));
  if (image) image->sprite = it != heartConfig.end() ? it->second.image : std::string();
}

void BossFightManager::Injure(float amount) {
  // A skull or meteor still in flight when the boss fell must not beat the
  // player: that would save a beaten boss's health.
  if (isEnemyDead) return;
  heartsLeft -= amount;
  // At exactly 0 the fight is lost, and the code below still runs to empty the first heart.
  if (heartsLeft == 0) UserDead();
  if (heartsLeft < 0) return;
  // The whole part is the index of the heart being used up. From 4, a loss of 0.5 leaves 3.5 and
  // turns heart 3 to half; another 0.5 leaves 3 and turns the same heart empty.
  const float whole = std::floor(heartsLeft);
  const heartSizes size = heartsLeft == whole ? heartSizes::empty : heartSizes::half;
  if (debug) Debug::Log("injured!");
  UpdateHeartSprite(static_cast<size_t>(whole), size);
  if (debug) Debug::Log(std::string("injured: ") + HeartName(size));
}

void BossFightManager::UserDead() {
  // A fight ends once: a beaten boss cannot win afterwards, and a second call would record and
  // save the loss again.
  if (isEnemyDead || isUserDead) return;
  if (mainCameraParent) {
    // Keeps the camera's present x and y and swaps in the final roll; Update then eases z towards
    // it.
    deadRotation_ = mainCameraParent->transform()->eulerAngles();
    deadRotation_.z = targetDeadRotationZ;
  }
  isUserDead = true;
  KeepKeyRecord();
  Orvane::Common::UI::WeekTasks::BossFought();
  if (cameraMonster) cameraMonster->gameObject()->SetActive(false);
  Show(mainCameraParent, true);
  Show(wordBox, false);
  if (bossHurtAudio && bossLaugh) bossHurtAudio->PlayOneShot(bossLaugh);
  attackWaitDuration = 0;
  engine::TouchScreenKeyboard::Close();
  Show(keyboardBtn, false);
  Show(tapToContinue, true);
  StartCoroutine(TapToMenuActivate());
  if (PlayerManager* pm = PlayerManager::Instance) {
    // The damage done so far is kept, and the next Start begins with this health.
    pm->bossData.health = bossHealth;
    pm->SaveBossData();
  }
  engine::platform::GameAnalytics::Get().NewDesignEvent("Boss_Level_failed");
}

engine::Routine BossFightManager::TapToMenuActivate() {
  // Update ignores taps until this wait is over, so a last tap from the fight does not skip the
  // defeat.
  co_await engine::WaitForSeconds(2);
  engine::TouchScreenKeyboard::Close();
  isTapToMenuActive = true;
}

engine::Routine BossFightManager::PlayerWin() {
  engine::platform::GameAnalytics::Get().NewDesignEvent("Boss_Level_Complete");
  co_await engine::WaitForSeconds(2);
  // The coins are read after the wait, so an amount reported in those two seconds is the one
  // shown.
  if (bossLevelComplete) bossLevelComplete->ShowWin(coinsIncreasedBy);
}

void BossFightManager::KeepKeyRecord() {
  // Begin follows directly, so keys typed after the end go into a fresh record and not into the
  // one just kept.
  RaceStatsReporter::Keep(keyRecorder_.Finish("boss", race_stats::UnixSeconds(), keyRecorder_.Wpm()));
  keyRecorder_.Begin(race_stats::Now());
}

void BossFightManager::SetCoinsIncreasedByTo(int coins) { coinsIncreasedBy = coins; }

// ---------------------------------------------------------------- cameras and sound

void BossFightManager::SwitchCam() {
  if (cameraMonster) cameraMonster->gameObject()->SetActive(true);
  Show(mainCameraParent, false);
}

void BossFightManager::LookAt(engine::Transform* item) {
  lookAtTarget = item;
  lookAt = item != nullptr;
}

void BossFightManager::ResetLookAt() {
  lookAt = false;
  lookAtTarget = nullptr;
  if (cameraMonster) cameraMonster->transform()->SetEulerAngles(monsterCameraRotation_);
}

void BossFightManager::SetHitAudioAndPlay(typeOfItem itemType) {
  if (!hitAudio) return;
  hitAudio->clip = itemType == typeOfItem::skull ? skullHitAudio : meteorHitAudio;
  hitAudio->Play();
}

void BossFightManager::HurtFlash() {
  // One short red glow per hit, not a blink: the boss fills much of the
  // screen, and a blink on every word would flicker faster than a child's
  // eyes should see.
  const double since = engine::Time::timeAsDouble() - timeSinceEnemyHurt;
  // The step starts at 3, so nothing is restored before the first hit. After a restore it is 1,
  // and the material is left alone until the next hit.
  if (!bossSkinnedMeshRenderer || hurtFlashStep_ >= 1) return;
  if (since > kHurtGlowSeconds) {
    bossSkinnedMeshRenderer->SetSharedMaterial(bossOriginalMaterial);
    hurtFlashStep_ = 1;
  }
}

// ---------------------------------------------------------------- every frame

void BossFightManager::Update() {
  if (!setUp_) return;
  const float dt = engine::Time::deltaTime();
  const double now = engine::Time::timeAsDouble();

  // Has to be tested before the opening move: its last branch calls SwitchCam, which would hide
  // the main camera again that UserDead has just shown.
  if (isUserDead) {
    if (mainCameraParent) {
      engine::Transform* holder = mainCameraParent->transform();
      engine::Vector3 e = holder->eulerAngles();
      // Angles above 180 are read as negative, so 268.6 becomes -91.4. Without this the roll would
      // run the long way round.
      float z = e.z > 180 ? e.z - 360 : e.z;
      // Covers a share of the remaining angle per frame, so the roll slows as it nears the end.
      // The limit of 1 stops a long frame from overshooting.
      z += (deadRotation_.z - z) * std::min(1.2f * dt, 1.0f);
      holder->SetEulerAngles({deadRotation_.x, deadRotation_.y, z});
    }
  } else if (timeElapsed < lerpDuration) {
    timeElapsed += dt;
    // With the header's values, 0.5 of 2 seconds gives 0.25: a field of view of 67.5 and an x of
    // 15.5. The limit of 1 makes the move end exactly on its targets.
    const float f = std::min(timeElapsed / lerpDuration, 1.0f);
    if (mainCamera) mainCamera->fieldOfView = startFieldOfView + (targetFieldOfView - startFieldOfView) * f;
    if (mainCameraParent) {
      engine::Vector3 p = mainCameraParent->transform()->localPosition();
      p.x = startXPosition + (targetXPosition - startXPosition) * f;
      mainCameraParent->transform()->SetLocalPosition(p);
    }
  } else {
    SwitchCam();
  }

  if (isTapToMenuActive && engine::Input::GetButtonUp("Fire1")) {
    PlayerManager* pm = PlayerManager::Instance;
    if (bossLevelComplete && pm) {
      // UserDead has stored the health by now, because the flag that allows this tap is set by the
      // coroutine it starts.
      bossLevelComplete->ShowLose(static_cast<int>(pm->bossData.health), pm->bossData.numberOfTries);
    }
    Show(tapToContinue, false);
    Show(hurtDup, false);
  }

  if (lookAt && cameraMonster) {
    if (engine::Transform* target = lookAtTarget.get()) cameraMonster->transform()->LookAt(*target);
  }

  // The phone build's shortcut; on the desktop only with --dev-shortcuts.
  if (GameManager::devShortcutsEnabled && engine::Input::GetKeyDown(engine::KeyCode::Space) && !isUserDead) {
    // Advances without comparing a key, so these letters do not enter the key record.
    GetNextLetter();
  }

  HurtFlash();

  const std::string clip = bossAnimator ? bossAnimator->currentClipName() : std::string();
  if (now > timeSinceEnemyIdle + attackWaitDuration && clip == "arma_idle") {
    readyToAttack = true;
    // Parks the timer far in the future so that one idle clip starts one attack. A new idle clip
    // or a hit sets it back to the present.
    timeSinceEnemyIdle = 1000000;
    GetEnemyAttack();
  }
  // Runs on the frame the clip changes. Returning to idle starts the wait, while the attack clips
  // set how long that wait will be.
  if (clip != lastClipName) {
    Debug::Log("Clip changed to " + clip);
    if (clip == "arma_idle") {
      timeSinceEnemyIdle = now;
    } else if (clip == "arma_Attack1") {
      readyToAttack = false;
      attackWaitDuration = GetAttackWaitDuration();
    } else if (clip == "arma_Attack3") {
      attackWaitDuration = 6;
    }
    lastClipName = clip;
  }
}
