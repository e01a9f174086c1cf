/*
 * Compares what the race shows from one frame to the next and plays a sound on a change. Start
 * takes the coin count already on screen as the baseline, so only later growth is heard; Update
 * then plays the coin, and the cheers once per component.
 */
#include "game/race/RaceSoundCues.h"

#include <charconv>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/race/GameManager.h"
#include "game/race/PlayerManager.h"

void RaceSoundCues::Start() { shownCoins_ = ShownCoins(); }

void RaceSoundCues::Update() {
  if (!gameManager || !source) return;
  const long long coins = ShownCoins();
  if (coins > shownCoins_) Play(coin);
  shownCoins_ = coins;
  if (gameManager->podiumDisplayed && !cheered_) {
    cheered_ = true;
    Play(cheers);
  }
}

// Reads the leading digits of the label; a missing, non-numeric or overflowing text counts as 0.
long long RaceSoundCues::ShownCoins() const {
  const engine::Text* t = gameManager ? gameManager->coinsText : nullptr;
  if (!t) return 0;
  long long v = 0;
  const char* end = t->text.data() + t->text.size();
  return std::from_chars(t->text.data(), end, v).ec == std::errc{} ? v : 0;
}

void RaceSoundCues::Play(const std::shared_ptr<engine::AudioClip>& clip) {
  float sfx = 1;
  if (PlayerManager* pm = PlayerManager::Instance) sfx = pm->audioData.sfxVolume;
  source->PlayOneShot(clip, sfx);
}
