/*
 * Steps through the countdown's images and sounds, one for each "NumberDisplayed" animation event,
 * and starts the race on reaching index 3.
 */
#include "game/race/CountdownHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/race/GameManager.h"

void CountdownHandler::NumberDisplayed() {
  // The last image has had its time on screen, so this call only hides the object.
  if (currentCountdown == 3) {
    gameObject()->SetActive(false);
    return;
  }
  ++currentCountdown;
  size_t n = static_cast<size_t>(currentCountdown);
  if (audioData && n < audioClips.size()) audioData->clip = audioClips[n];
  if (countdownImage && n < countdown.size()) countdownImage->sprite = countdown[n];
  if (audioData && audioData->clip) audioData->Play();
  if (currentCountdown == 3 && gameManager) gameManager->StartRace();
}

void CountdownHandler::ResetCountdown() {
  currentCountdown = 0;
  // The first image returns without a sound.
  if (countdownImage && !countdown.empty()) countdownImage->sprite = countdown[0];
  gameObject()->SetActive(true);
}

bool CountdownHandler::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName != "NumberDisplayed") return false;
  NumberDisplayed();
  return true;
}
