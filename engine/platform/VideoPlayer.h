#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/VideoPlayerModel.h"

namespace engine::platform {

// A video clip played on game time into a target texture (by id). The clip's
// timing and events are the model's; the component ticks it every frame.
class VideoPlayer : public Component {
 public:
  VideoPlayer(std::int64_t frameCount, double frameRate) : model(frameCount, frameRate) {}

  VideoPlayerModel model;
  std::string targetTexture;
  // Frame-ready events cost a copy per frame on a device, so they are off
  // until someone asks for them.
  bool sendFrameReadyEvents = false;

  void Play() { model.Play(); }
  void Stop() { model.Stop(); }
  // Drops the target's picture, so no stale frame shows.
  void ReleaseTargetTexture() { targetTexture.clear(); }
  void Update() override;
};

}  // namespace engine::platform
