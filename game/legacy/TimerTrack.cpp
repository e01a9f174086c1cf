/*
 * Advances the race clock by frame time, but only between start and win.
 */
#include "game/legacy/TimerTrack.h"

#include "engine/core/Time.h"
#include "game/legacy/GameManagerLegacy.h"

void TimerTrack::Update() {
  auto* gm = GameManagerLegacy::Instance;
  if (gm && gm->gameStarted && !gm->hasWon) timerValue += engine::Time::deltaTime();
}
