#include "game/race/Podium.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

engine::Routine Podium::GetPodiumReady(int pos) {
  position = pos;
  // The winner's podium rises last and highest.
  double wait = (3 - pos) * 0.3 + (3 - pos);
  if (wait > 0) co_await engine::WaitForSeconds(wait);
  podiumReady = true;
}

void Podium::Update() {
  if (!podiumReady) return;
  engine::Vector3 p = transform()->position();
  float target = TargetHeight(position);
  if (p.y < target) {
    // The last step stops at the target, so every standing ends at its height.
    p.y = std::min(p.y + speed * engine::Time::deltaTime(), target);
    transform()->SetPosition(p);
  }
}
