#pragma once
#include <cstdint>

#include "engine/core/Event.h"

namespace engine::platform {

// The timing of a video clip without its pictures: a clip of frameCount
// frames at frameRate frames per second, played on game time. A video
// component drives it with Tick each frame and draws frame().
//
// Play starts from frame 0, raising `started` and `frameReady(0)`; Play while
// playing does nothing. Tick raises `frameReady` for
// each new frame shown (once per Tick, the newest) and `loopPointReached`
// when playback passes the clip's end: a looping player wraps to the start,
// any other stops on its last frame.
class VideoPlayerModel {
 public:
  VideoPlayerModel(std::int64_t frameCount, double frameRate);

  void Play();
  // Stops and rewinds to frame 0.
  void Stop();
  void Tick(double dt);

  bool isPlaying() const { return playing_; }
  bool isLooping = false;
  std::int64_t frame() const { return frame_; }
  std::int64_t frameCount() const { return frameCount_; }
  double frameRate() const { return frameRate_; }
  // Seconds into the clip.
  double time() const { return time_; }
  double length() const;

  Event<> started;
  Event<std::int64_t> frameReady;
  Event<> loopPointReached;

 private:
  std::int64_t FrameAt(double time) const;

  std::int64_t frameCount_;
  double frameRate_;
  bool playing_ = false;
  double time_ = 0;
  std::int64_t frame_ = 0;
};

}  // namespace engine::platform
