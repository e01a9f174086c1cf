/*
 * Moves on to the next game once two things have happened in either order: the answer animation
 * has ended and more than three winners are recorded. If the racers are home first,
 * CorrectWrongDisplayed advances at once; otherwise ready stays set and Update starts the delayed
 * advance.
 */
#include "game/race/UIAnimationEvents.h"

#include "game/content/APIManager.h"
#include "game/race/GameManager.h"

namespace {
bool AllHome(const GameManager* gm) { return gm && gm->winnersArray.size() > 3; }
}  // namespace

void UIAnimationEvents::CorrectWrongDisplayed() {
  ready = true;
  if (!gameManager) gameManager = world().FindObjectOfType<GameManager>(true);
  if (AllHome(gameManager) && !advancing_) {
    ready = false;
    gameManager->GetNextGame();
  }
}

void UIAnimationEvents::Update() {
  if (!ready || advancing_ || !AllHome(gameManager)) return;
  // Set before the coroutine starts, so later frames cannot start a second one during the wait.
  advancing_ = true;
  bool another = APIManager::Instance && APIManager::Instance->HasAnotherQuestion();
  StartCoroutine(DelayedAdvance(another ? 0.0f : 2.0f));
}

engine::Routine UIAnimationEvents::DelayedAdvance(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  ready = false;
  if (gameManager) gameManager->GetNextGame();
  advancing_ = false;
}

bool UIAnimationEvents::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName != "CorrectWrongDisplayed") return false;
  CorrectWrongDisplayed();
  return true;
}
