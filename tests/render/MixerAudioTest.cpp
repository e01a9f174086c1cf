/*
 * Writes a generated tone into a temporary sound folder, opens the mixer on that folder and checks
 * how many sounds it reports for each source object. Two tests pass calls straight to the mixer.
 * The third records them through the shared audio output, which forwards them only while the mixer
 * is attached. The fixture gives each test a new folder and mixer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Files.h"
#include "engine/render/MixerAudio.h"

namespace {

using namespace engine;

// A second of a quiet 440 Hz tone as 16-bit mono PCM.
std::string ToneWav() {
  const int rate = 22050, samples = rate;
  std::string data;
  for (int i = 0; i < samples; ++i) {
    // The peak of 3000 is under a tenth of the 16-bit range. WAV samples are little-endian, so the
    // low byte goes first.
    auto v = static_cast<std::int16_t>(3000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    data.push_back(static_cast<char>(v & 0xff));
    data.push_back(static_cast<char>((v >> 8) & 0xff));
  }
  auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  };
  auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
  std::string fmt = u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16);
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36. With 22050 samples the data is 44100 bytes and the field holds 44136.
  return "RIFF" + u32(static_cast<std::uint32_t>(36 + data.size())) + "WAVEfmt " + u32(16) + fmt + "data" +
         u32(static_cast<std::uint32_t>(data.size())) + data;
}

AudioCall Call(AudioCallKind kind, const std::string& object, const std::string& clip = "", bool loop = false) {
  AudioCall c;
  c.kind = kind;
  c.object = object;
  c.clip = clip;
  c.volume = 0.5f;
  c.loop = loop;
  return c;
}

// SDL's dummy driver mixes without a sound card, so this runs anywhere.
class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the mixer opens, since SDL picks its audio driver then.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = std::filesystem::temp_directory_path() / ("glyphdash-mixer-" + std::to_string(::getpid()));
    ASSERT_TRUE(WriteFileAtomic(dir_ / "tick.wav", ToneWav()));
    // A file outside the sound folder that a crafted clip name could reach.
    ASSERT_TRUE(WriteFileAtomic(dir_.parent_path() / ("outside-" + std::to_string(::getpid()) + ".wav"), ToneWav()));
    std::string error;
    mixer_ = MixerAudio::Open(dir_, &error);
    ASSERT_TRUE(mixer_) << error;
  }
  void TearDown() override {
    // The mixer goes first, so that nothing is still using the folder when it is deleted.
    mixer_.reset();
    std::filesystem::remove_all(dir_);
    std::filesystem::remove(dir_.parent_path() / ("outside-" + std::to_string(::getpid()) + ".wav"));
  }
  std::filesystem::path dir_;
  std::unique_ptr<MixerAudio> mixer_;
};

TEST_F(MixerAudioTest, FollowsPlayPauseResumeAndStop) {
  // Looped, so the one-second tone cannot run out before the counts are read.
  mixer_->Handle(Call(AudioCallKind::Play, "Music", "tick", true));
  EXPECT_EQ(mixer_->PlayingFor("Music"), 1);
  // A new Play replaces the source's clip; a one-shot layers over it.
  mixer_->Handle(Call(AudioCallKind::Play, "Music", "tick", true));
  mixer_->Handle(Call(AudioCallKind::PlayOneShot, "Music", "tick"));
  // One looped clip plus one one-shot; had the second Play stacked on the first, this would be 3.
  EXPECT_EQ(mixer_->PlayingFor("Music"), 2);
  EXPECT_EQ(mixer_->PlayingFor("Other"), 0);
  mixer_->Handle(Call(AudioCallKind::Pause, "Music"));
  EXPECT_EQ(mixer_->PlayingFor("Music"), 0);
  mixer_->Handle(Call(AudioCallKind::UnPause, "Music"));
  EXPECT_EQ(mixer_->PlayingFor("Music"), 2);
  mixer_->Handle(Call(AudioCallKind::Stop, "Music"));
  EXPECT_EQ(mixer_->PlayingFor("Music"), 0);
}

TEST_F(MixerAudioTest, ClipsWithoutAFileOrOutsideTheFolderStaySilent) {
  // Names a file that SetUp really wrote, so a count of 0 here means the path was refused, not
  // that the file was absent.
  const std::string outside = "../outside-" + std::to_string(::getpid());
  for (const std::string& clip : {std::string("missing"), outside, std::string("")}) {
    mixer_->Handle(Call(AudioCallKind::Play, "Sfx", clip));
    EXPECT_EQ(mixer_->PlayingFor("Sfx"), 0) << clip;
  }
}

TEST_F(MixerAudioTest, AttachedItHearsTheSourcesCalls) {
  // The record is shared by the whole process, so it is emptied for the final count of 2 to cover
  // this test's calls alone.
  AudioOutput::Clear();
  mixer_->Attach();
  AudioOutput::Record(Call(AudioCallKind::PlayOneShot, "Coin", "tick"));
  EXPECT_EQ(mixer_->PlayingFor("Coin"), 1);
  mixer_.reset();
  // Detached with the mixer: recording goes on without it.
  AudioOutput::Record(Call(AudioCallKind::PlayOneShot, "Coin", "tick"));
  EXPECT_EQ(AudioOutput::PlayedClips().size(), 2u);
}

}  // namespace
