/*
 * Runs the sprite sequence as a coroutine, which Play restarts and OnDisable stops.
 */
#include "ui/shell/AnimationWithScripting.h"

#include "engine/ui/Image.h"

void AnimationWithScripting::OnEnable() {
  if (playOnEnable) Play();
}

void AnimationWithScripting::OnDisable() { StopAllCoroutines(); }

void AnimationWithScripting::Play() {
  StopAllCoroutines();
  StartCoroutine(Run());
}

engine::Routine AnimationWithScripting::Run() {
  size_t i = 0;
  while (i < sprites.size()) {
    if (image) {
      image->sprite = sprites[i];
      if (setNativeSize) image->SetNativeSize();
    }
    const bool last = i + 1 == sprites.size();
    if (last) {
      if (isLoop) {
        i = 0;
      } else {
        // Raised as soon as the last sprite is set, without waiting out its delay; an empty list
        // ends the routine without raising it.
        onFinish.Invoke();
      }
    } else {
      ++i;
    }
    if (last && !isLoop) co_return;
    co_await engine::WaitForSeconds(frameDelay);
    co_await engine::NextFrame();
  }
}
