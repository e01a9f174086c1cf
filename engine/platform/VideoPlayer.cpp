/*
 * Drives the clip's model with game delta time on Update.
 */
#include "engine/platform/VideoPlayer.h"

#include "engine/core/Time.h"

namespace engine::platform {

void VideoPlayer::Update() { model.Tick(Time::deltaTime()); }

}  // namespace engine::platform
