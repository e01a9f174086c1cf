#include "engine/platform/DesktopRewardedAdvert.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"

namespace engine::platform {

DesktopRewardedAdvert::DesktopRewardedAdvert(double seconds) : seconds_(std::max(0.0, seconds)) {}

void DesktopRewardedAdvert::Show(Closed onClosed) {
  if (!onClosed) onClosed = [](bool) {};
  if (IsShowing()) {
    Log::Warning("An advert is already showing");
    MainLoop::Post([onClosed = std::move(onClosed)] { onClosed(false); });
    return;
  }
  Log::Info("Showing the advert placeholder");
  elapsed_ = 0;
  onClosed_ = std::move(onClosed);
}

void DesktopRewardedAdvert::Tick(double dt) {
  if (!IsShowing()) return;
  elapsed_ += std::max(0.0, dt);
  // Sixty steps of 1/60 s fall a hair short of a second.
  if (elapsed_ + 1e-9 >= seconds_) Finish(true);
}

void DesktopRewardedAdvert::Close() {
  if (IsShowing()) Finish(false);
}

double DesktopRewardedAdvert::secondsLeft() const { return IsShowing() ? std::max(0.0, seconds_ - elapsed_) : 0.0; }

void DesktopRewardedAdvert::Finish(bool watched) {
  // Cleared before the call: the callback may show the next advert.
  auto callback = std::move(onClosed_);
  onClosed_ = nullptr;
  callback(watched);
}

}  // namespace engine::platform
