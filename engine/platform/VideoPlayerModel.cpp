#include "engine/platform/VideoPlayerModel.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

namespace {
// Game time arrives as sums of frame times, which fall a hair short of round
// numbers (sixty steps of 1/60 s are not quite one second).
constexpr double kSlack = 1e-9;
}  // namespace

VideoPlayerModel::VideoPlayerModel(std::int64_t frameCount, double frameRate)
    : frameCount_(std::max<std::int64_t>(0, frameCount)),
      frameRate_(std::isfinite(frameRate) && frameRate > 0 ? frameRate : 0) {}

double VideoPlayerModel::length() const {
  return frameRate_ > 0 ? static_cast<double>(frameCount_) / frameRate_ : 0.0;
}

std::int64_t VideoPlayerModel::FrameAt(double time) const {
  return std::min<std::int64_t>(frameCount_ - 1, static_cast<std::int64_t>(time * frameRate_ + kSlack));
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
  if (time_ + kSlack >= end) {
    if (isLooping) {
      time_ = std::max(0.0, std::fmod(time_ + kSlack, end) - kSlack);
      frame_ = FrameAt(time_);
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
  auto now = FrameAt(time_);
  if (now != frame_) {
    frame_ = now;
    frameReady.Invoke(frame_);
  }
}

}  // namespace engine::platform
