/*
 * Runs the typing race from countdown to finish and back. Update starts the race when the
 * countdown reaches 3, OnGUI drains the keyboard and passes each character to TakeKey, and TakeKey
 * advances letterIndex through printBoxText until the last letter calls Win. After a win, a click
 * shows the question, and answering it starts a new round through NewGame and SetUpGame. The flags
 * gameStarted, hasWon and keyboardActivated decide which of these steps may act.
 */
#include "game/legacy/GameManagerLegacy.h"

#include <cstdio>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/legacy/CameraFollow.h"
#include "game/legacy/KeyboardController.h"
#include "game/legacy/TimerTrack.h"
#include "game/race/CountdownHandler.h"

namespace text = engine::text;

engine::StaticReset GameManagerLegacy::staticReset([] { Instance = nullptr; });

namespace {

// 12 becomes "12.00". A text too long for the buffer is cut, not written past its end.
std::string TwoDecimals(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

engine::Animator* AnimatorOf(engine::GameObject* go) { return go ? go->GetComponent<engine::Animator>() : nullptr; }

bool IsCapitalOrDigit(const std::string& c) {
  // The size is in bytes, so a character of several bytes, such as an accented capital, does not
  // count.
  return c.size() == 1 && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= '0' && c[0] <= '9'));
}

}  // namespace

void GameManagerLegacy::Awake() { Instance = this; }

void GameManagerLegacy::OnDestroy() {
  // Clears the pointer only if it is still this object, so a manager that has registered since
  // stays reachable.
  if (Instance == this) Instance = nullptr;
}

void GameManagerLegacy::Start() {
  Instance = this;
  if (textBox) textBox->text.clear();
  // The sentence is read once, before SetUpGame, because HighlightLetter then overwrites the box's
  // text with colour tags. Later rounds reuse this copy.
  printBoxText = text::ToUpper(debugQuickWin ? std::string("i o u") : (printBox ? printBox->text : std::string()));
  // The scroll per correct key grows with the sentence: "I O U" has 5 characters, so each key
  // moves it 2.5.
  textboxAdjustWidth = static_cast<float>(text::Length(printBoxText)) * 0.5f;
  OpenKeyboard();
  SetUpGame();
}

void GameManagerLegacy::OpenKeyboard() {
  engine::TouchScreenKeyboard::hideInput = true;
  engine::TouchScreenKeyboard::Options options;
  options.autocorrection = false;
  keyboard = engine::TouchScreenKeyboard::Open("", options);
}

void GameManagerLegacy::SetUpGame() {
  hasWon = false;
  gameStarted = false;
  SetActive(banner, true);
  if (keyboardController) keyboardController->gameObject()->SetActive(true);
  if (printBox) printBox->gameObject()->SetActive(true);
  if (cameraFollow) cameraFollow->gameObject()->SetActive(true);
  SetActive(confetti, false);
  SetActive(leaderboard, false);
  SetActive(question, false);
  SetActive(CameraCelebrate, false);
  if (wpmEndBox) wpmEndBox->gameObject()->SetActive(false);
  if (animatorUser) {
    animatorUser->SetBool("dance 360", false);
    animatorUser->SetBool("run", false);
  }
  letterIndex = 0;
  words = 0;
  wpm = 0;
  textPos = kStartTextPos;
  if (printBoxTransform) printBoxTransform->SetOffsetMin({kStartTextPos, kStartTextPos});
  HighlightLetter();
  if (timerTrack) timerTrack->ResetTimer();
  if (countdownHandler) {
    // Update starts the race as soon as currentCountdown is 3 or more, so each round needs the
    // countdown reset.
    countdownHandler->ResetCountdown();
    countdownHandler->gameObject()->SetActive(true);
  }
}

void GameManagerLegacy::StartGame() {
  keyboardActivated = true;
  gameStarted = true;
  SetEnemiesRunning(true);
}

void GameManagerLegacy::SetEnemiesRunning(bool run) {
  for (auto* enemy : {enemy1, enemy2}) {
    if (auto* a = AnimatorOf(enemy)) a->SetBool("run", run);
  }
}

void GameManagerLegacy::OnGUI() {
  if (!keyboard || !textBox) return;
  if (textBox->text == keyboard->text) return;
  textBox->text = keyboard->text;
  const std::string typed = textBox->text;
  // Both texts are emptied on every change, so the next difference holds only new characters. This
  // comes before the state check below, so keys pressed during the countdown are dropped instead
  // of being typed when the race starts.
  textBox->text.clear();
  keyboard->text.clear();
  if (!keyboardActivated || hasWon) return;
  // Several characters may arrive between two GUI events; each is a key.
  for (const auto& key : text::CodePoints(typed)) {
    // A key in this batch may finish the sentence; the rest must not be taken, as letterIndex is
    // then past the end.
    if (hasWon) break;
    TakeKey(key);
  }
}

void GameManagerLegacy::TakeKey(const std::string& key) {
  const std::string letter = text::At(printBoxText, static_cast<size_t>(letterIndex));
  if (animatorUser) animatorUser->SetBool("run", true);
  if (lastInput) lastInput->text = key + std::to_string(static_cast<int>(engine::TouchScreenKeyboard::area().height));
  // Both sides are put in capitals, so lowercase typing matches the capital sentence.
  if (text::ToUpper(key) != text::ToUpper(letter)) {
    if (animatorUser) animatorUser->SetBool("run", false);
    engine::Debug::Log("Wrong letter: " + key + ".Letter needs to be" + letter);
    return;
  }
  engine::Debug::Log("Correct Letter");
  ++letterIndex;
  if (letterIndex >= static_cast<int>(text::Length(printBoxText))) {
    // No space follows the last word, so it is counted here. "I O U" gives one word after I, one
    // after O and this one after U: 3.
    ++words;
    Win();
    return;
  }
  HighlightLetter();
  const std::string next = text::At(printBoxText, static_cast<size_t>(letterIndex));
  // The word counts as soon as its last letter is typed, before the space itself is pressed.
  if (next == " ") {
    ++words;
    if (keyboardController && keyboardController->layout() == KeyboardController::Layout::Numbers) {
      keyboardController->ShowCapitals();
    }
  }
  // Moving the left edge further negative scrolls the sentence left: with a step of 2.5 it goes
  // from 30 to 27.5.
  textPos -= textboxAdjustWidth;
  if (printBoxTransform) printBoxTransform->SetOffsetMin({textPos, kStartTextPos});
  if (!IsCapitalOrDigit(next) && allowLowercase && keyboardController) keyboardController->ShowSmallLetters();
  // Each correct key restarts the wait, so the run stops kStopRunningAfter seconds after the
  // latest one. A wrong key stops it at once.
  if (stopRunning_) StopCoroutine(stopRunning_);
  stopRunning_ = StartCoroutine(StopRunning());
}

engine::Routine GameManagerLegacy::StopRunning() {
  co_await engine::WaitForSeconds(kStopRunningAfter);
  if (animatorUser) animatorUser->SetBool("run", false);
}

void GameManagerLegacy::HighlightLetter() {
  if (!printBox) return;
  const size_t n = text::Length(printBoxText);
  const size_t i = static_cast<size_t>(letterIndex);
  if (i >= n) {
    printBox->text = printBoxText;
    return;
  }
  std::string next = text::At(printBoxText, i);
  // A space would show no colour, so an underscore stands in for it on screen only. In "I O U" at
  // index 1 the box reads "I<color=red>_</color>O U", while TakeKey still expects a space.
  if (next == " ") next = "_";
  printBox->text =
      text::Substring(printBoxText, 0, i) + "<color=red>" + next + "</color>" + text::Substring(printBoxText, i + 1);
}

void GameManagerLegacy::Win() {
  engine::Debug::Log("YOU WIN");
  hasWon = true;
  keyboardActivated = false;
  if (cameraFollow) {
    // The rotation is reset before the object is switched off, so the next round starts from a
    // straight camera.
    cameraFollow->ResetCamera();
    cameraFollow->gameObject()->SetActive(false);
  }
  if (printBox) printBox->gameObject()->SetActive(false);
  SetActive(banner, false);
  SetActive(leaderboard, true);
  SetActive(CameraCelebrate, true);
  SetActive(confetti, true);
  if (animatorUser) animatorUser->SetBool("dance 360", true);
  if (keyboardController) keyboardController->gameObject()->SetActive(false);
  if (wpmEndBox) {
    wpmEndBox->gameObject()->SetActive(true);
    // The cast drops the fraction: 42.9 shows as "42 WPM".
    wpmEndBox->text = std::to_string(static_cast<int>(wpm)) + " WPM";
  }
  // One value for each entry of userScores, so both sizes must change together. A wpm of 40 shows
  // 40.00, 39.50 and 38.70.
  const float shown[3] = {wpm, wpm - 0.5f, wpm - 1.3f};
  for (size_t i = 0; i < userScores.size(); ++i) {
    if (userScores[i]) userScores[i]->text = TwoDecimals(shown[i]) + "WPM";
  }
  SetEnemiesRunning(false);
  const engine::Vector3 push = transform()->forward() * kPushForce;
  for (auto* enemy : {enemy1, enemy2}) {
    if (auto* body = enemy ? enemy->GetComponent<engine::Rigidbody>() : nullptr) body->AddForce(push);
  }
}

void GameManagerLegacy::Update() {
  // The countdown's "GO" starts the race.
  if (!gameStarted && !hasWon && countdownHandler && countdownHandler->currentCountdown >= 3) StartGame();
  if (gameStarted && !hasWon) {
    const float seconds = timerTrack ? timerTrack->timerValue : 0;
    // Skipped while the timer is at zero, to avoid dividing by it. Six words in 30 seconds give
    // 12.
    if (seconds > 0) wpm = static_cast<float>(words) / seconds * 60;
    // Reopens the keyboard if the player closes it during the race.
    if (!engine::TouchScreenKeyboard::visible() && !(keyboard && keyboard->active)) OpenKeyboard();
  } else if (hasWon) {
    if (engine::TouchScreenKeyboard::visible()) engine::TouchScreenKeyboard::Close();
    if (engine::Input::GetMouseButtonDown(0)) SetActive(question, true);
  }
  if (wpmBox) wpmBox->text = TwoDecimals(wpm) + " WPM";
}

void GameManagerLegacy::NewGame() {
  // The opponents are replaced because Win pushed the old ones away. Both pointers get new objects
  // before SetUpGame runs.
  if (enemy1) world().Destroy(enemy1);
  if (enemy2) world().Destroy(enemy2);
  enemy1 = world().Instantiate(enemy1Template, enemyParent);
  enemy2 = world().Instantiate(enemy2Template, enemyParent);
  SetUpGame();
}

// Whichever answer is given, a new round begins.
void GameManagerLegacy::AnswerQuestion(int) { NewGame(); }

// Changes only what is displayed: keys are still checked against printBoxText, and the next
// HighlightLetter call writes the sentence back.
void GameManagerLegacy::SubmitWord() {
  if (printBox && textBox) printBox->text = textBox->text;
}

void GameManagerLegacy::DeleteLetter() {
  if (textBox) textBox->text = text::DropLast(textBox->text);
}
