#pragma once
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace engine::platform {
class VideoPlayer;
}

namespace Orvane::Common::UI {

// Relays the video player's ready, start and finish to the screen's events.
class VideoPlayerEvents : public engine::MonoBehaviour {
 public:
  bool resetTextureOnAwake = false;
  engine::Event<> onReady;
  engine::Event<> onStart;
  engine::Event<> onFinish;
  engine::platform::VideoPlayer* videoPlayer = nullptr;

  void Awake() override;
  void OnDisable() override;
};

}  // namespace Orvane::Common::UI
