#include "engine/platform/VideoPlayerModel.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

VideoPlayerModel::VideoPlayerModel(std::int64_t frameCount, double frameRate)
    : frameCount_(std::max<std::int64_t>(0, frameCount)),
      frameRate_(std::isfinite(frameRate) && frameRate > 0 ? frameRate : 0) {}

double VideoPlayerModel::length() const {
  return frameRate_ > 0 ? static_cast<double>(frameCount_) / frameRate_ : 0.0;
}

void VideoPlayerModel::Play() {
  // A clip without frames or without a rate has nothing to play.
  if (playing_ || frameCount_ == 0 || frameRate_ <= 0) return;
  playing_ = true;
  time_ = 0;
  frame_ = 0;
  started.Invoke();
  if (playing_) frameReady.Invoke(frame_);
}

void VideoPlayerModel::Stop() {
  playing_ = false;
  time_ = 0;
  frame_ = 0;
}

void VideoPlayerModel::Tick(double dt) {
  if (!playing_ || !(dt > 0)) return;
  time_ += dt;
  const double end = length();
  if (time_ >= end) {
    if (isLooping) {
      time_ = std::fmod(time_, end);
      frame_ = std::min<std::int64_t>(frameCount_ - 1, static_cast<std::int64_t>(time_ * frameRate_));
      loopPointReached.Invoke();
      if (playing_) frameReady.Invoke(frame_);
    } else {
      time_ = end;
      bool newFrame = frame_ != frameCount_ - 1;
      frame_ = frameCount_ - 1;
      playing_ = false;
      if (newFrame) frameReady.Invoke(frame_);
      loopPointReached.Invoke();
    }
    return;
  }
  auto now = std::min<std::int64_t>(frameCount_ - 1, static_cast<std::int64_t>(time_ * frameRate_));
  if (now != frame_) {
    frame_ = now;
    frameReady.Invoke(frame_);
  }
}

}  // namespace engine::platform
