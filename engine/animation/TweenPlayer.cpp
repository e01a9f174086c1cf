#include "engine/animation/TweenPlayer.h"

#include "engine/core/World.h"

namespace engine {

void TweenPlayer::PlayForward() {
  if (tween) tween->PlayForward();
}

void TweenPlayer::PlayBackward() {
  if (tween) tween->PlayBackward();
}

void TweenPlayer::ResetToBeginning() {
  if (tween) tween->ResetToBeginning();
}

void TweenPlayer::OnEnable() {
  if (playOnEnable && tween) tween->PlayForward();
}

void TweenPlayer::Update() {
  // Kept alive through the step: an onFinished handler may replace the tween.
  if (auto t = tween) t->Advance(world().deltaTime());
}

}  // namespace engine
