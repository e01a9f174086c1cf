/*
 * Ties the object's TweenPlayer to its enabled state; an object without one is simply shown and
 * hidden.
 */
#include "ui/shell/ResetTween.h"

#include "engine/animation/TweenPlayer.h"
#include "engine/core/GameObject.h"

void ResetTween::OnEnable() {
  if (auto* tween = gameObject()->GetComponent<engine::TweenPlayer>()) tween->PlayForward();
}

void ResetTween::OnDisable() {
  if (auto* tween = gameObject()->GetComponent<engine::TweenPlayer>()) tween->ResetToBeginning();
}
