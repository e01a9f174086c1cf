/*
 * Runs the video from enable to close. Enabling hides the panel and listens for the clip's end;
 * the first enable also takes the button's own path, which plays the clip, raises the panel and
 * the input blocker and mutes the game. The clip's end leads to the close, which undoes all of
 * this.
 */
#include "ui/economy/TokariVideoButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

namespace {
void SoundOn(bool on) {
  if (auto* hc = HCUIManager::Instance) hc->OnChangeGameSoundStatus.Invoke(on);
}
}  // namespace

void TokariVideoButton::Awake() {
  if (!videoPlayer) return;
  videoPlayer->ReleaseTargetTexture();
  videoPlayer->sendFrameReadyEvents = true;
}

void TokariVideoButton::OnEnable() {
  if (target) target->SetActive(false);
  if (videoPlayer) {
    videoPlayer->ReleaseTargetTexture();
    videoPlayer->sendFrameReadyEvents = true;
    // Keyed by this object so that OnDisable can remove it; without that pairing each new enable
    // would add another listener.
    videoPlayer->model.loopPointReached.AddListener(this, [this] { CloseVideoButton(); });
  }
  if (engine::PlayerPrefs::GetInt(BUX_VIDEO_KEY, 0) == 0) {
    // Stored before playback, so a clip cut short still counts as shown.
    engine::PlayerPrefs::SetInt(BUX_VIDEO_KEY, 1);
    OnVideoButtonPress();
  }
}

void TokariVideoButton::OnDisable() {
  if (videoPlayer) videoPlayer->model.loopPointReached.RemoveListener(this);
}

void TokariVideoButton::Update() {
  if (!videoPlayer || !progressBar || !videoPlayer->model.isPlaying()) return;
  const auto count = videoPlayer->model.frameCount();
  // Frame 45 of 180 fills 0.25; a count of zero gives an empty bar instead of a division by zero.
  progressBar->SetFillAmount(count > 0 ? static_cast<float>(videoPlayer->model.frame()) / static_cast<float>(count)
                                       : 0.0f);
}

void TokariVideoButton::OnVideoButtonPress() {
  if (videoPlayer) videoPlayer->Play();
  ShowVideo();
  SoundOn(false);
}

void TokariVideoButton::ShowVideo() {
  isExpanded = true;
  if (target) target->SetActive(true);
  if (inputBlocker) inputBlocker->SetActive(true);
}

void TokariVideoButton::CloseVideoButton() {
  if (target) target->SetActive(false);
  isExpanded = false;
  if (inputBlocker) inputBlocker->SetActive(false);
  if (videoPlayer) {
    videoPlayer->Stop();
    videoPlayer->ReleaseTargetTexture();
  }
  if (progressBar) progressBar->SetFillAmount(0);
  SoundOn(true);
}

}  // namespace Orvane::Common::UI
