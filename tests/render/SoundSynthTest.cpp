/*
 * Checks the path from a JSON score to sound: pitch text becomes hertz, a clip becomes 16-bit
 * samples, a whole score becomes a map of named clips, and samples become WAV bytes. Further tests
 * render the game's own score and hold it against the clip names in its data files, then play a
 * tiny score through the mixer. The last test covers the static record of audio calls, which is
 * shared by the whole process and so is cleared before and after use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Files.h"
#include "engine/render/MixerAudio.h"
#include "engine/render/SoundSynth.h"

namespace {

using engine::SoundSynth;
using Json = nlohmann::json;

constexpr int kRate = 22050;

// The loudest absolute sample in [from, to). The end is clamped to the clip's size, so the default
// reaches to the last sample, and an empty stretch gives 0. Widening to int first lets -32768
// count as 32768, which 16 bits cannot hold.
int Peak(const SoundSynth::Samples& s, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

// Gives null when the file cannot be read and a discarded value when its text is not JSON, because
// parsing runs with exceptions off. Both fail is_object(), so one check by the caller covers
// either case.
Json Score() {
  auto text = engine::ReadFile(std::filesystem::path(GLYPHDASH_SOURCE_DIR) / "assets" / "sounds" / "sounds.json");
  if (!text) return nullptr;
  return Json::parse(*text, nullptr, false);
}

// A name is a capital letter, an optional # or b, and one octave digit, tuned from A4 = 440: C4
// lies nine semitones lower, 440 * 2^(-9/12) = 261.626. A plain positive number is taken as hertz,
// and text left over after it refuses the whole pitch.
TEST(SoundSynth, PitchNamesAndNumbers) {
  struct Case {
    const char* pitch;
    double hz;  // 0: not a pitch
  } cases[] = {{"A4", 440},  {"A5", 880},    {"C4", 261.626}, {"C#5", 554.365}, {"Bb3", 233.082},
               {"440", 440}, {"82.5", 82.5}, {"H4", 0},       {"C", 0},         {"C#", 0},
               {"c4", 0},    {"A44", 0},     {"", 0},         {"0", 0},         {"440hz", 0}};
  for (const auto& c : cases) {
    auto f = SoundSynth::Frequency(c.pitch);
    if (c.hz == 0) {
      EXPECT_FALSE(f) << c.pitch;
    } else {
      ASSERT_TRUE(f) << c.pitch;
      // The table is rounded to three decimals, so the comparison needs some slack.
      EXPECT_NEAR(*f, c.hz, 0.01) << c.pitch;
    }
  }
}

// Each clip breaks one rule, and the message must name that rule. The 61-beat note gives no bpm,
// so a beat lasts one second and the clip would run for 61 s, just over the limit.
TEST(SoundSynth, BadScoresSayWhatIsWrong) {
  struct Case {
    const char* clip;
    const char* says;
  } cases[] = {
      {R"({"voices": []})", "needs voices"},
      {R"({"voices": [{"wave": "kazoo", "notes": "A4:1"}]})", "unknown wave 'kazoo'"},
      {R"({"voices": [{"notes": "A4"}]})", "'A4' has no length"},
      {R"({"voices": [{"notes": "A4:0"}]})", "no positive length"},
      {R"({"voices": [{"notes": "A4:-1"}]})", "no positive length"},
      {R"({"voices": [{"notes": "Q4:1"}]})", "no pitch"},
      {R"({"voices": [{"notes": "A4>Z:1"}]})", "no pitch"},
      {R"({"voices": [{"wave": "sine"}]})", "notes as text"},
      {R"({"voices": [{"notes": "A4:1", "vibrato": 5}]})", "vibrato"},
      {R"({"bpm": 0, "voices": [{"notes": "A4:1"}]})", "bpm"},
      {R"({"voices": [{"notes": "A4:61"}]})", "at most 60 s"},
      {R"([1, 2])", "must be an object"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SoundSynth::Render(Json::parse(c.clip), kRate, &error)) << c.clip;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.clip << " said: " << error;
  }
  std::string error;
  // An alias to a clip that does not exist fails the whole score, and the error names the clip
  // holding the alias, so the faulty entry can be found among many.
  EXPECT_FALSE(SoundSynth::RenderScore(Json::parse(R"({"clips": {"a": {"same": "b"}}})"), kRate, &error));
  EXPECT_NE(error.find("clip 'a'"), std::string::npos) << error;
}

TEST(SoundSynth, NotesSoundInTheirPlaceAndLoopsKeepTheirLength) {
  // Half a second of rest, then half a second of tone, at 120 beats a minute.
  auto s = SoundSynth::Render(Json::parse(R"({"bpm": 120, "voices": [{"notes": "r:1 A4:1", "volume": 0.5}]})"), kRate);
  ASSERT_TRUE(s);
  // Two beats at 120 a minute last one second, which is kRate samples.
  ASSERT_EQ(s->size(), static_cast<size_t>(kRate));
  EXPECT_EQ(Peak(*s, 0, kRate / 2), 0);
  // Half volume peaks near 16383, so 15000 proves the tone is there without demanding an exact
  // peak.
  EXPECT_GT(Peak(*s, kRate / 2), 15000);
  // A fixed length cuts a tail off or pads with silence.
  auto loop = SoundSynth::Render(Json::parse(R"({"beats": 4, "voices": [{"notes": "A4:1"}]})"), kRate);
  ASSERT_TRUE(loop);
  // The one-second note is padded with three seconds of silence to fill the four beats.
  EXPECT_EQ(loop->size(), static_cast<size_t>(4 * kRate));
  // Voices that add up past full scale are clipped, never wrapped round.
  auto loud = SoundSynth::Render(Json::parse(R"({"voices": [{"wave": "square", "volume": 0.9, "notes": "A4:0.1"},
                                 {"wave": "square", "volume": 0.9, "notes": "A4:0.1"}]})"),
                                 kRate);
  ASSERT_TRUE(loud);
  // The two equal square waves add up to 1.8 of full scale and must stop at the top value. A
  // wrapped sum would come out with the wrong sign.
  EXPECT_EQ(Peak(*loud), 32767);
  // Clipping is symmetric: the lowest sample stays at -32767 or above.
  EXPECT_GT(*std::min_element(loud->begin(), loud->end()), -32768);
}

TEST(SoundSynth, WavHeaderDescribesTheSamples) {
  SoundSynth::Samples s{0, 1000, -1000, 32767};
  std::string wav = SoundSynth::Wav(s, 44100);
  // The header takes 44 bytes and the four samples two bytes each.
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // Bytes 24 and 25 hold the low half of the sample rate, low byte first: 44100 is 0xAC44, stored
  // as 44 AC. Without the unsigned casts a signed char of 0xAC would spread its sign over the
  // upper bits.
  EXPECT_EQ(static_cast<unsigned char>(wav[24]) | static_cast<unsigned char>(wav[25]) << 8, 44100 & 0xffff);
  EXPECT_EQ(wav.substr(36, 4), "data");
  // Samples start at byte 44, so byte 46 is the low byte of the second one: 1000 is 0x3E8, which
  // leaves 0xE8.
  EXPECT_EQ(static_cast<unsigned char>(wav[46]), 1000 & 0xff);
}

// Every clip the game asks for has a sound, and none is silent.
TEST(SoundSynth, TheGameScoreHasEveryClipTheGameNames) {
  Json score = Score();
  ASSERT_TRUE(score.is_object()) << "assets/sounds/sounds.json is missing or not JSON";
  std::string error;
  auto clips = SoundSynth::RenderScore(score, kRate, &error);
  ASSERT_TRUE(clips) << error;

  // Names that are not read from the data files are listed here, and the loops below add those the
  // data chooses. A set lets several topics share one sound.
  std::set<std::string> wanted{"key_tick",   "key_bump",    "coin",        "cheers",    "music_menu", "music_race",
                               "boss_laugh", "boss_hurt_1", "boss_hurt_2", "skull_hit", "meteor_hit", "meteor_strike"};
  auto race = Json::parse(*engine::ReadFile(std::filesystem::path(GLYPHDASH_SOURCE_DIR) / "assets/data/race.json"));
  for (const auto& c : race["countdownSounds"]) wanted.insert(c.get<std::string>());
  wanted.insert(race["poopSound"].get<std::string>());
  auto spinner =
      Json::parse(*engine::ReadFile(std::filesystem::path(GLYPHDASH_SOURCE_DIR) / "assets/data/spinner.json"));
  wanted.insert(spinner["defaultAudio"].get<std::string>());
  for (const auto& t : spinner["topics"]) wanted.insert(t["audio"].get<std::string>());

  for (const auto& name : wanted) {
    auto it = clips->find(name);
    // Has to stop the test on a missing clip, since the next line reads through the iterator.
    ASSERT_NE(it, clips->end()) << name;
    EXPECT_GT(Peak(it->second), 1000) << name << " is silent";
  }
  // The music loops are whole bars of four beats.
  for (const char* music : {"music_menu", "music_race"}) {
    const Json& clip = score["clips"][music];
    double seconds = clip["beats"].get<double>() * 60 / clip["bpm"].get<double>();
    EXPECT_EQ(std::fmod(clip["beats"].get<double>(), 4.0), 0.0) << music;
    // The length may differ by one sample, as a loop's seconds need not come to a whole number of
    // samples.
    EXPECT_NEAR(static_cast<double>(clips->at(music).size()) / kRate, seconds, 1.0 / kRate) << music;
  }
}

// The mixer plays the score's clips without any sound file on disk.
TEST(SoundSynth, TheMixerMakesTheScoreAudible) {
  // SDL reads its driver choice from the environment, so this must come before the mixer opens.
  // The dummy driver needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The process id keeps test runs that go on at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("glyphdash-score-" + std::to_string(::getpid()));
  ASSERT_TRUE(engine::WriteFileAtomic(dir / "sounds.json",
                                      R"({"clips": {"beep": {"voices": [{"notes": "A5:0.5"}]},
                                                    "boop": {"same": "beep"}}})"));
  std::string error;
  auto mixer = engine::MixerAudio::Open(dir, &error);
  ASSERT_TRUE(mixer) << error;
  EXPECT_TRUE(mixer->HasClip("beep"));
  EXPECT_TRUE(mixer->HasClip("boop"));
  EXPECT_FALSE(mixer->HasClip("other"));
  engine::AudioCall call;
  call.kind = engine::AudioCallKind::PlayOneShot;
  call.object = "Countdown";
  call.clip = "boop";
  call.volume = 1;
  mixer->Handle(call);
  // Asked straight after the call, while the half-second clip is still sounding. The clip is an
  // alias, so this also shows that an alias can be played.
  EXPECT_EQ(mixer->PlayingFor("Countdown"), 1);
  mixer.reset();
  std::filesystem::remove_all(dir);
}

TEST(AudioOutputRecord, KeepsTheRecentCallsOfALongSession) {
  engine::AudioOutput::Clear();
  // Far more calls than are kept, and not a multiple of the limit, so the count does not depend on
  // ending exactly at a trim.
  const size_t total = engine::AudioOutput::kKeptCalls * 10 + 7;
  for (size_t i = 0; i < total; ++i) {
    engine::AudioCall c;
    c.clip = std::to_string(i);
    engine::AudioOutput::Record(c);
  }
  const auto& calls = engine::AudioOutput::calls();
  EXPECT_GE(calls.size(), engine::AudioOutput::kKeptCalls);
  // The record may grow to twice the limit, which leaves room for dropping old calls in batches
  // instead of one at every call.
  EXPECT_LE(calls.size(), 2 * engine::AudioOutput::kKeptCalls);
  // The newest last, in order, none missing from the kept stretch.
  EXPECT_EQ(calls.back().clip, std::to_string(total - 1));
  // Clips are numbered in calling order, so a step other than 1 means a call was lost or moved.
  for (size_t i = 1; i < calls.size(); ++i) ASSERT_EQ(std::stoul(calls[i].clip), std::stoul(calls[i - 1].clip) + 1);
  engine::AudioOutput::Clear();
}

}  // namespace
