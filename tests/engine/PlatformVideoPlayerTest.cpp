/*
 * Tests how VideoPlayerModel turns the seconds given to Tick into frame numbers and events. Each
 * test builds its own model and moves time by hand, and a Recorder puts the three events into one
 * list so that their order can be compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/VideoPlayerModel.h"

namespace engine::platform {
namespace {

struct Recorder {
  explicit Recorder(VideoPlayerModel& v) {
    v.started.AddListener([this] { log.push_back("started"); });
    v.frameReady.AddListener([this](std::int64_t f) { log.push_back("frame " + std::to_string(f)); });
    v.loopPointReached.AddListener([this] { log.push_back("end"); });
  }
  // Empties the list as it returns it, so each check sees only the events since the last one.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(PlatformVideoPlayerTest, PlaysFramesAndStopsOnTheLastAtTheEnd) {
  VideoPlayerModel video(4, 4.0);  // one second
  Recorder rec(video);
  video.Tick(1.0);
  EXPECT_EQ(rec.Take(), Log{});  // not playing yet
  video.Play();
  EXPECT_EQ(rec.Take(), (Log{"started", "frame 0"}));
  video.Tick(0.25);
  EXPECT_EQ(video.frame(), 1);
  video.Tick(0.1);
  // The time is now 0.65 s, and 0.65 * 4 = 2.6 gives frame 2. At 0.35 s it was still frame 1, so
  // that tick raised nothing.
  video.Tick(0.3);
  EXPECT_EQ(rec.Take(), (Log{"frame 1", "frame 2"}));
  EXPECT_TRUE(video.isPlaying());
  video.Tick(0.35);
  EXPECT_EQ(rec.Take(), (Log{"frame 3", "end"}));
  EXPECT_FALSE(video.isPlaying());
  EXPECT_EQ(video.frame(), 3);
  video.Tick(1.0);
  EXPECT_EQ(rec.Take(), Log{});
}

TEST(PlatformVideoPlayerTest, LoopingWrapsAndStopRewinds) {
  VideoPlayerModel video(4, 4.0);
  video.isLooping = true;
  Recorder rec(video);
  video.Play();
  // The clip ends at 1.0 s and the remaining 0.25 s leads to frame 1. Frames passed over within
  // one tick are not reported.
  video.Tick(1.25);
  EXPECT_EQ(rec.Take(), (Log{"started", "frame 0", "end", "frame 1"}));
  EXPECT_TRUE(video.isPlaying());
  video.Stop();
  EXPECT_FALSE(video.isPlaying());
  EXPECT_EQ(video.frame(), 0);
  video.Tick(0.5);
  EXPECT_EQ(rec.Take(), Log{});
}

TEST(PlatformVideoPlayerTest, EndIsReachedOnTheFrameThatCompletesTheClip) {
  // Sixty frames of 1/60 s add up to a hair under one second.
  VideoPlayerModel video(30, 30.0);
  int ends = 0;
  video.loopPointReached.AddListener([&] { ++ends; });
  video.Play();
  for (int i = 0; i < 59; ++i) video.Tick(1.0 / 60.0);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(video.frame(), 29);
  // Tick 59 stood at frame 29.5 of 30; this one must count as the end despite the rounding.
  video.Tick(1.0 / 60.0);
  EXPECT_EQ(ends, 1);
}

TEST(PlatformVideoPlayerTest, AClipWithoutFramesDoesNotPlay) {
  VideoPlayerModel video(0, 30.0);
  video.Play();
  EXPECT_FALSE(video.isPlaying());
}

}  // namespace
}  // namespace engine::platform
