/*
 * Plays a count-up of the Tokari balance on a copy of Template, which removes itself at the end.
 * Play makes the copy and starts ShowTokariAnimation; Run then moves the coins, OnFinishTween
 * writes the total, and HideLater waits before DisableAnimation calls the callback and destroys
 * the object. Template, Parent and buxCount are static, so all running copies share one final
 * count.
 */
#include "ui/economy/TokariAnimation.h"

#include "common/persistence/PrefsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Orvane::Common::UI {

engine::StaticReset TokariAnimation::staticReset([] {
  Template = {};
  Parent = nullptr;
  buxCount = 0;
});

// Only displays a gain and stores nothing. The stored balance is taken as the starting figure, so
// call this before saving the new one: with 40 stored and 25 to add it counts from 40 to 65. When
// nothing can be played the callback runs at once and null is returned, so the caller's flow still
// goes on.
TokariAnimation* TokariAnimation::Play(int toAdd, std::function<void()> callback, bool skipCoinsAnimation, float x,
                                       float y) {
  auto* world = engine::World::current();
  if (!Template.build || !world) {
    if (callback) callback();
    return nullptr;
  }
  engine::GameObject* copy = world->Instantiate(Template, Parent);
  auto* animation = copy->GetComponent<TokariAnimation>();
  if (!animation) {
    if (callback) callback();
    return nullptr;
  }
  const int current = Orvane::Common::PersistentStorage::PrefsManager::Tokari();
  animation->ShowTokariAnimation(current, current + toAdd, std::move(callback), skipCoinsAnimation, x, y);
  return animation;
}

void TokariAnimation::OnEnable() {
  if (coinsGif) coinsGif->SetActive(true);
}

void TokariAnimation::ShowTokariAnimation(int currentCount, int toalCount, std::function<void()> callback,
                                          bool skipCoinsAnimation, float x, float y) {
  engine::Debug::Log("ShowTokariAnimation");
  onFinish = std::move(callback);
  if (buxText) buxText->text = std::to_string(currentCount);
  if (coinsToAddText) {
    coinsToAddText->gameObject()->SetActive(false);
    coinsToAddText->text = "+ " + std::to_string(toalCount - currentCount);
  }
  buxCount = toalCount;
  if (coinsGif) {
    coinsGif->SetActive(!skipCoinsAnimation);
    if (auto* rect = engine::RectTransform::Ensure(coinsGif)) rect->SetAnchoredPosition({x, y});
  }
  gameObject()->SetActive(true);
  StartCoroutine(Run(skipCoinsAnimation));
}

// Skipping drops only the opening wait; the loop still takes kFlightSeconds before the total
// appears.
engine::Routine TokariAnimation::Run(bool skipCoinsAnimation) {
  if (!skipCoinsAnimation) co_await engine::WaitForSeconds(kBeforeFlightSeconds);
  // The coins fly into the balance figure.
  auto* coins = coinsGif ? engine::RectTransform::Ensure(coinsGif) : nullptr;
  auto* target = buxText ? engine::RectTransform::Ensure(buxText->gameObject()) : nullptr;
  const engine::Vector2 from = coins ? coins->anchoredPosition() : engine::Vector2{};
  // Without a balance text the target equals the start, and the coins stay where they are.
  const engine::Vector2 to = target ? target->anchoredPosition() : from;
  for (double t = 0; t < kFlightSeconds; t += engine::Time::deltaTime()) {
    // Moves in a straight line by elapsed time: halfway through, coins going from (0, 100) to
    // (200, 300) are at (100, 200).
    if (coins) coins->SetAnchoredPosition(from + (to - from) * static_cast<float>(t / kFlightSeconds));
    co_await engine::NextFrame();
  }
  if (coinsGif) coinsGif->SetActive(false);
  OnFinishTween();
}

void TokariAnimation::OnFinishTween() {
  if (buxText) buxText->text = std::to_string(buxCount);
  if (coinsToAddText) coinsToAddText->gameObject()->SetActive(true);
  StartCoroutine(HideLater());
}

engine::Routine TokariAnimation::HideLater() {
  co_await engine::WaitForSeconds(kShownAfterSeconds);
  DisableAnimation();
}

void TokariAnimation::DisableAnimation() {
  gameObject()->SetActive(false);
  // The callback runs with the animation already hidden but not yet destroyed.
  if (auto finish = std::move(onFinish)) finish();
  world().Destroy(gameObject());
}

}  // namespace Orvane::Common::UI
