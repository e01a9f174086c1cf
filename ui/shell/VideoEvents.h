#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}
namespace engine::platform {
class VideoPlayer;
}

// Shows an object (the video's screen) once the video has a picture, so no
// stale frame is ever seen.
class VideoEvents : public engine::MonoBehaviour {
 public:
  engine::platform::VideoPlayer* videoPlayer = nullptr;
  engine::GameObject* target = nullptr;

  void Awake() override;
  void OnDestroy() override;
};
