// Audio sources headless: silent, but in game time and recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Checks playback as bookkeeping: whether a source counts as playing is worked out from game time,
// clip length and pitch, so a test steps frames and then reads the state. The fixture's helper
// builds the source, the test drives it, and the outcome is read from the source itself or from
// the list of calls kept by AudioOutput. That list and the AudioListener settings are static, so
// they are shared by all sources, and Restart is what brings them back to their defaults.
class AudioTest : public testing_support::WorldTest {
 protected:
  // The object is switched off before the component is added, so clip and playOnAwake are in place
  // when the source is first enabled. Activating it last is what starts a playOnAwake source.
  AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr, bool playOnAwake = false) {
    GameObject* go = world->CreateGameObject(name);
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    go->SetActive(true);
    return s;
  }
  std::shared_ptr<AudioClip> beep = AudioClip::Create("beep", 1.0f);
};

TEST_F(AudioTest, PlaysForTheClipLengthInGameTime) {
  AudioSource* source = Source("Countdown", beep);
  Frames(10);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // At 60 frames a second, 59 frames are 0.983 s of a 1 s clip; the next frame reaches the end.
  Frames(59);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 59.0f / 60.0f, 1e-4f);
  Frames(1);
  EXPECT_FALSE(source->isPlaying()) << "one second after it started";

  source->pitch = 2;
  source->Play();
  // At pitch 2 the 1 s clip lasts 1 / 2 = 0.5 s, which is 30 frames.
  Frames(30);
  EXPECT_FALSE(source->isPlaying()) << "twice as fast, half as long";

  source->pitch = 1;
  source->loop = true;
  source->Play();
  Frames(600);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsLayerOverTheClipAndEveryCallIsRecorded) {
  AudioSource* source = Source("Results", beep);
  auto poop = AudioClip::Create("poop", 0.5f);
  source->volume = 0.8f;
  source->PlayOneShot(poop, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, beep) << "a one-shot leaves the clip alone";
  // No Play was called, so isPlaying rests on the one-shot alone, and its 0.5 s are over after 30
  // frames.
  Frames(30);
  EXPECT_FALSE(source->isPlaying());

  source->Play();
  source->mute = true;
  source->PlayOneShot(poop);
  source->Stop();

  const auto& calls = AudioOutput::calls();
  // One-shot, Play, one-shot, Stop. Setting mute and a sound running out add no entry.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, AudioCallKind::PlayOneShot);
  EXPECT_EQ(calls[0].object, "Results");
  EXPECT_EQ(calls[0].clip, "poop");
  // The source's volume times the one-shot's own scale: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(calls[0].volume, 0.4f);
  EXPECT_EQ(calls[1].kind, AudioCallKind::Play);
  EXPECT_FLOAT_EQ(calls[1].volume, 0.8f);
  EXPECT_EQ(calls[2].volume, 0.0f) << "muted";
  EXPECT_EQ(calls[3].kind, AudioCallKind::Stop);
  EXPECT_EQ(AudioOutput::PlayedClips(), (std::vector<std::string>{"poop", "beep", "poop"}));

  Restart();
  EXPECT_TRUE(AudioOutput::calls().empty()) << "every world starts with a clean record";
}

TEST_F(AudioTest, ListenerVolumeScalesEverySource) {
  AudioSource* source = Source("Music", beep);
  source->volume = 0.5f;
  AudioListener::volume = 0.5f;
  EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.25f);
  AudioListener::pause = true;
  EXPECT_EQ(source->effectiveVolume(), 0.0f);
  Restart();
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_FALSE(AudioListener::pause);
}

TEST_F(AudioTest, EnablingPlaysOnAwakeAndDisablingStops) {
  AudioSource* music = Source("Background", beep, true);
  EXPECT_TRUE(music->isPlaying()) << "playOnAwake plays as the source is enabled";
  music->gameObject()->SetActive(false);
  EXPECT_FALSE(music->isPlaying());

  // Emptied first, so that the message found below must come from the Play that follows.
  Log::ClearCapture();
  music->Play();
  EXPECT_FALSE(music->isPlaying()) << "a source on an inactive object cannot play";
  EXPECT_TRUE(Log::Contains("Can not play a disabled audio source", true));

  // playOnAwake is still set, so enabling the source again starts it without a call to Play.
  music->gameObject()->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(AudioSource::all(), (std::vector<AudioSource*>{music}));
}

TEST_F(AudioTest, PausedTimeDoesNotCount) {
  AudioSource* source = Source("Voice", beep);
  source->Play();
  Frames(30);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Two seconds of pause, longer than the clip. The 30 frames before it and the 30 after it add up
  // to the full second.
  Frames(120);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Frames(29);
  EXPECT_TRUE(source->isPlaying());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
