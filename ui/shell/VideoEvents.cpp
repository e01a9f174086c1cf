/*
 * Activates the target whenever the video player reports a frame, after Awake has released the old
 * texture. A player assigned beforehand is kept; otherwise the object's own is used.
 */
#include "ui/shell/VideoEvents.h"

#include "engine/core/GameObject.h"
#include "engine/platform/VideoPlayer.h"

void VideoEvents::Awake() {
  if (!videoPlayer) videoPlayer = gameObject()->GetComponent<engine::platform::VideoPlayer>();
  if (!videoPlayer) return;
  videoPlayer->ReleaseTargetTexture();
  videoPlayer->sendFrameReadyEvents = true;
  videoPlayer->model.frameReady.AddListener(this, [this](std::int64_t) {
    if (target) target->SetActive(true);
  });
}

void VideoEvents::OnDestroy() {
  if (videoPlayer) videoPlayer->model.frameReady.RemoveListener(this);
}
