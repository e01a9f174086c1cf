/*
 * Simulates one advert at a time, with the stored callback doubling as the showing flag.
 */
#include "engine/platform/RecordingRewardedAdvert.h"

#include "engine/core/MainLoop.h"

namespace engine::platform {

void RecordingRewardedAdvert::Show(Closed onClosed) {
  ++shows;
  // An empty callback would make IsShowing report false, so a do-nothing one takes its place.
  if (!onClosed) onClosed = [](bool) {};
  if (IsShowing()) {
    MainLoop::Post([onClosed = std::move(onClosed)] { onClosed(false); });
    return;
  }
  onClosed_ = std::move(onClosed);
}

void RecordingRewardedAdvert::Finish(bool watched) {
  if (!onClosed_) return;
  auto callback = std::move(onClosed_);
  // Cleared before the call, so the callback can Show another advert.
  onClosed_ = nullptr;
  callback(watched);
}

}  // namespace engine::platform
