/*
 * Passes game delta time on to the animation state it owns.
 */
#include "engine/platform/SkeletonGraphic.h"

#include "engine/core/Time.h"

namespace engine::platform {

void SkeletonGraphic::Update() { state_->Update(Time::deltaTime()); }

}  // namespace engine::platform
