#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
class Image;
namespace platform {
class VideoPlayer;
}
}  // namespace engine

namespace Orvane::Common::UI {

// The short video that explains Tokari, on the shop's Tokari tab. It plays
// by itself the first time its panel is shown on this device (the settings
// store's "bux_video" remembers it), and again from its button; the game's
// sounds are off while it plays and a bar shows how far it has got.
class TokariVideoButton : public engine::MonoBehaviour {
 public:
  static constexpr const char* BUX_VIDEO_KEY = "bux_video";

  bool isExpanded = false;
  engine::GameObject* inputBlocker = nullptr;
  engine::platform::VideoPlayer* videoPlayer = nullptr;
  engine::GameObject* target = nullptr;  // the video's panel
  engine::Image* progressBar = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnVideoButtonPress();
  void ShowVideo();
  void CloseVideoButton();
};

}  // namespace Orvane::Common::UI
