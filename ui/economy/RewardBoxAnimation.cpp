/*
 * Shows the box with its objects, waits out the opening time in a coroutine, then hides the box
 * and runs the caller's callback.
 */
#include "ui/economy/RewardBoxAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Orvane::Common::UI {

void RewardBoxAnimation::Show(std::function<void()> callback) {
  engine::Debug::Log("Show");
  onFinish = std::move(callback);
  for (auto* go : toEnable) {
    if (go) go->SetActive(true);
  }
  for (auto* go : toDisable) {
    if (go) go->SetActive(false);
  }
  gameObject()->SetActive(true);
  OnStart();
}

void RewardBoxAnimation::OnStart() {
  opening_ = true;
  StartCoroutine(Open());
}

engine::Routine RewardBoxAnimation::Open() {
  co_await engine::WaitForSeconds(kOpenSeconds);
  opening_ = false;
  gameObject()->SetActive(false);
  // Moved to a local first, so the callback may call Show again without replacing the function
  // that is running.
  if (auto finish = std::move(onFinish)) finish();
}

}  // namespace Orvane::Common::UI
