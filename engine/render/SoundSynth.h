#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The game's sounds are written as small scores and played into samples at
// start-up, so the project ships no recorded audio. A score is
//   {"clips": {NAME: CLIP, ...}}
// and a clip is either {"same": OTHER} or
//   {"bpm": 60, "beats": N (optional fixed length), "volume": 1,
//    "voices": [VOICE, ...]}
// with a voice
//   {"wave": "sine"|"triangle"|"square"|"saw"|"noise", "volume": 0.3,
//    "attack": s, "release": s, "decay": s (exponential), "lowpass": Hz,
//    "vibrato": [Hz, semitones], "start": beats,
//    "notes": "C5:1 r:0.5 E5>G5:0.5 440:1 x:0.25"}
// A note is a pitch (C4, F#5, Bb3, or Hz), "r" for a rest or "x" for a hit
// of a noise voice, with ">" gliding to a second pitch, and its length in
// beats after the colon. Samples are mono and clipped to full scale.
class SoundSynth {
 public:
  using Samples = std::vector<std::int16_t>;

  // One clip at `rate` samples a second; nullopt with the reason when the
  // clip is not a valid score.
  static std::optional<Samples> Render(const nlohmann::json& clip, int rate, std::string* error = nullptr);
  // Every clip of a score ("same" clips share their target's samples).
  static std::optional<std::map<std::string, Samples>> RenderScore(const nlohmann::json& score, int rate,
                                                                   std::string* error = nullptr);
  // A pitch name ("A4", "C#5", "Eb3") or a number as Hz; nullopt if neither.
  static std::optional<double> Frequency(const std::string& pitch);
  // The samples as a 16-bit mono WAV file.
  static std::string Wav(const Samples& samples, int rate);
};

}  // namespace engine
