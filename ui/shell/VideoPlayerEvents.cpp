/*
 * Passes three of the video player's model events on to the screen. Awake attaches the listeners
 * and OnDisable removes them; without a player on the same object both do nothing.
 */
#include "ui/shell/VideoPlayerEvents.h"

#include "engine/core/GameObject.h"
#include "engine/platform/VideoPlayer.h"

namespace Orvane::Common::UI {

void VideoPlayerEvents::Awake() {
  videoPlayer = gameObject()->GetComponent<engine::platform::VideoPlayer>();
  if (!videoPlayer) return;
  if (resetTextureOnAwake) videoPlayer->ReleaseTargetTexture();
  videoPlayer->sendFrameReadyEvents = true;
  auto& model = videoPlayer->model;
  // onReady is invoked for every frameReady event, not just the first, so its handlers must bear
  // repetition.
  model.frameReady.AddListener(this, [this](std::int64_t) { onReady.Invoke(); });
  model.loopPointReached.AddListener(this, [this] { onFinish.Invoke(); });
  model.started.AddListener(this, [this] { onStart.Invoke(); });
}

void VideoPlayerEvents::OnDisable() {
  if (!videoPlayer) return;
  videoPlayer->model.frameReady.RemoveListener(this);
  videoPlayer->model.loopPointReached.RemoveListener(this);
  videoPlayer->model.started.RemoveListener(this);
}

}  // namespace Orvane::Common::UI
