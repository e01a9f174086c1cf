/*
 * Turns the rig about y at speed degrees per second during the race; GameManagerLegacy's Win calls
 * ResetCamera to undo the turn.
 */
#include "game/legacy/CameraFollow.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/legacy/GameManagerLegacy.h"

void CameraFollow::FixedUpdate() {
  auto* gm = GameManagerLegacy::Instance;
  if (!gm || !gm->gameStarted || gm->hasWon) return;
  transform()->Rotate({0, speed * engine::Time::deltaTime(), 0});
}

void CameraFollow::ResetCamera() { transform()->SetLocalRotation(engine::QuaternionIdentity()); }
