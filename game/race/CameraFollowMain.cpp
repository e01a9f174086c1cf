/*
 * Eases the camera forward whenever the target is more than offset ahead, and keeps it turned to
 * the target.
 */
#include "game/race/CameraFollowMain.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/race/GameManager.h"

void CameraFollowMain::Start() { destination = transform()->position(); }

void CameraFollowMain::LateUpdate() {
  if (!target) return;
  if (gameManager && gameManager->hasWon) destination = {0, 0, 0};
  float targetZ = target->position().z;
  // One unit past the threshold below, so the easing crosses it instead of creeping towards it.
  destination.z = targetZ - offset + 1;
  engine::Vector3 p = transform()->position();
  if (p.z < targetZ - offset) {
    float f = std::clamp(speed * engine::Time::deltaTime(), 0.0f, 1.0f);
    transform()->SetPosition(p + (destination - p) * f);
  }
  transform()->LookAt(*target);
}
