/*
 * Turns JSON scores into 16-bit mono samples. Render parses each voice into notes first, because
 * the length of the mix buffer depends on the longest voice, and then Play adds the voices into
 * that buffer one after another. Only the sum is scaled and clipped. RenderScore does this for a
 * whole set of clips and resolves the "same" clips afterwards, while Wav wraps finished samples in
 * a file header. Errors travel up as text through the error pointer, which may be null.
 */
#include "engine/render/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>

namespace engine {

namespace {

using Json = nlohmann::json;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// A level note has from equal to to; a rest leaves both at 0 with hit false, which is what Play
// tests to skip it.
struct Note {
  double from = 0;  // Hz; 0 for a rest
  double to = 0;
  double beats = 0;
  bool hit = false;  // "x": sounds without a pitch (noise)
};

struct Voice {
  Wave wave = Wave::Sine;
  double volume = 0.3;
  double attack = 0.005;
  double release = 0.03;
  // Seconds until the level has fallen to 1/e, about 0.37.
  double decay = 0;  // 0: none
  double lowpass = 0;
  double vibratoHz = 0, vibratoSemitones = 0;
  double start = 0;  // beats
  std::vector<Note> notes;
};

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::nullopt_t Missing(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

// A value of the wrong type counts as absent, so "volume": "loud" quietly gives the fallback.
double Number(const Json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// Splits on white space and cuts each token at its last colon: "E5>G5:0.5" becomes the pitch
// "E5>G5" and 0.5 beats. Notes read before a bad token stay in out, so the caller must drop the
// voice on false.
bool ParseNotes(const std::string& text, std::vector<Note>& out, std::string* error) {
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    auto colon = token.rfind(':');
    if (colon == std::string::npos) return Fail(error, "note '" + token + "' has no length (NOTE:BEATS)");
    Note n;
    try {
      size_t used = 0;
      n.beats = std::stod(token.substr(colon + 1), &used);
      // The whole tail must be a number, so "1x" fails although stod reads the 1. This throw and
      // stod's own exceptions end in the same message. Lengths above 0 also keep Play's division
      // by the note length valid.
      if (used != token.size() - colon - 1 || !(n.beats > 0)) throw std::invalid_argument("length");
    } catch (const std::exception&) {
      return Fail(error, "note '" + token + "' has no positive length in beats");
    }
    std::string pitch = token.substr(0, colon);
    if (pitch == "x") {
      n.hit = true;
    } else if (pitch != "r") {
      auto glide = pitch.find('>');
      auto a = SoundSynth::Frequency(pitch.substr(0, glide));
      // Without a '>' the first substr takes the whole pitch and b copies a, which makes a note
      // that does not glide.
      auto b = glide == std::string::npos ? a : SoundSynth::Frequency(pitch.substr(glide + 1));
      if (!a || !b) return Fail(error, "note '" + token + "' has no pitch such as C5, F#4, Bb3 or 440");
      n.from = *a;
      n.to = *b;
    }
    out.push_back(n);
  }
  return true;
}

bool ParseVoice(const Json& j, Voice& v, std::string* error) {
  if (!j.is_object()) return Fail(error, "a voice must be an object");
  static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                                       {"triangle", Wave::Triangle},
                                                       {"square", Wave::Square},
                                                       {"saw", Wave::Saw},
                                                       {"noise", Wave::Noise}};
  std::string wave = j.value("wave", "sine");
  auto w = std::find_if(std::begin(waves), std::end(waves), [&](const auto& p) { return wave == p.first; });
  if (w == std::end(waves)) return Fail(error, "unknown wave '" + wave + "'");
  v.wave = w->second;
  v.volume = Number(j, "volume", v.volume);
  // Negative times are raised to 0, which Play reads as "no such stage"; a negative start would
  // otherwise place notes before the buffer.
  v.attack = std::max(0.0, Number(j, "attack", v.attack));
  v.release = std::max(0.0, Number(j, "release", v.release));
  v.decay = std::max(0.0, Number(j, "decay", 0));
  v.lowpass = std::max(0.0, Number(j, "lowpass", 0));
  v.start = std::max(0.0, Number(j, "start", 0));
  if (auto vib = j.find("vibrato"); vib != j.end()) {
    if (!vib->is_array() || vib->size() != 2 || !(*vib)[0].is_number() || !(*vib)[1].is_number())
      return Fail(error, "vibrato must be [Hz, semitones]");
    v.vibratoHz = (*vib)[0].get<double>();
    v.vibratoSemitones = (*vib)[1].get<double>();
  }
  auto notes = j.find("notes");
  if (notes == j.end() || !notes->is_string()) return Fail(error, "a voice needs its notes as text");
  return ParseNotes(notes->get<std::string>(), v.notes, error);
}

// The same noise every run: the sounds are part of the game, not random.
struct Noise {
  // A xorshift generator, whose state must not be 0, since it would then stay 0 for good.
  std::uint32_t state = 0x2545F491u;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps 1..4294967295 to just above -1 up to 1: the largest state gives 4294967295 /
    // 2147483647.5 - 1 = 1.
    return static_cast<double>(state) / 2147483647.5 - 1.0;
  }
};

double Oscillator(Wave wave, double phase, Noise& noise) {
  // Only the fraction of the phase counts, so one cycle is 0 to 1 and the caller may let the phase
  // grow without wrapping it.
  double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * std::numbers::pi * p);
    case Wave::Triangle:
      // Runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, and back down.
      return 1 - 4 * std::abs(p - 0.5);
    case Wave::Square:
      return p < 0.5 ? 1 : -1;
    case Wave::Saw:
      return 2 * p - 1;
    case Wave::Noise:
      return noise.Next();
  }
  return 0;
}

// Adds one voice to the mix. Phase and filter state carry over from note to note, so neither jumps
// at a note's start. Samples past the end of the mix are dropped, which is how a fixed clip length
// cuts a longer voice.
void Play(const Voice& v, double beatSeconds, int rate, std::vector<double>& mix) {
  Noise noise;
  double phase = 0, low = 0;
  const double dt = 1.0 / rate;
  // Smoothing factor of a one-pole low-pass: 1000 Hz at 44100 samples a second gives about 0.133,
  // so low moves 13 % of the way to each new sample. With 1 the filter passes the signal
  // unchanged.
  const double alpha = v.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * v.lowpass * dt) : 1;
  double at = v.start * beatSeconds;
  for (const Note& n : v.notes) {
    const double length = n.beats * beatSeconds;
    // Rounded from the running time and not from a sum of rounded counts, so errors do not pile
    // up: notes of 100.4 samples start at 0, 100 and 201.
    const auto first = static_cast<size_t>(std::llround(at * rate));
    const auto count = static_cast<size_t>(std::llround(length * rate));
    at += length;
    // The time has already moved on above, so a rest still takes up its length.
    if (n.from <= 0 && !n.hit) continue;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) * dt;
      double f = n.from + (n.to - n.from) * (t / length);
      if (v.vibratoHz > 0)
        f *= std::pow(2.0, v.vibratoSemitones / 12 * std::sin(2 * std::numbers::pi * v.vibratoHz * t));
      // The phase is summed from the momentary frequency; computing it as f * t would bend the
      // pitch wrongly during a glide or vibrato.
      phase += f * dt;
      double s = Oscillator(v.wave, phase, noise);
      low += alpha * (s - low);
      double env = 1;
      if (v.attack > 0 && t < v.attack) env = t / v.attack;
      // The lower of the two ramps wins, so a note shorter than attack plus release never reaches
      // full level: 0.02 s with a 0.03 s release starts its release ramp at 0.67.
      if (v.release > 0 && length - t < v.release) env = std::min(env, (length - t) / v.release);
      if (v.decay > 0) env *= std::exp(-t / v.decay);
      mix[first + i] += low * env * v.volume;
    }
  }
}

double VoiceBeats(const Voice& v) {
  double beats = v.start;
  for (const Note& n : v.notes) beats += n.beats;
  return beats;
}

}  // namespace

// A leading digit means Hz, which must fill the whole string and lie between 0 and 20000, both
// excluded; anything else must be a capital letter, an optional # or b, and one octave digit.
std::optional<double> SoundSynth::Frequency(const std::string& pitch) {
  if (pitch.empty()) return std::nullopt;
  if (std::isdigit(static_cast<unsigned char>(pitch[0]))) {
    try {
      size_t used = 0;
      double hz = std::stod(pitch, &used);
      if (used == pitch.size() && hz > 0 && hz < 20000) return hz;
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
  static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, semitones above C
  char letter = pitch[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = steps[letter - 'A'];
  size_t i = 1;
  if (i < pitch.size() && (pitch[i] == '#' || pitch[i] == 'b')) semitone += pitch[i++] == '#' ? 1 : -1;
  // Exactly one digit must remain, so "C" and "C10" are both refused.
  if (i + 1 != pitch.size() || !std::isdigit(static_cast<unsigned char>(pitch[i]))) return std::nullopt;
  int octave = pitch[i] - '0';
  // Octaves change at C, and A is 9 semitones above it. C5 gives 0 - 9 + 12 = 3, so 440 * 2^(3/12)
  // is about 523.25 Hz; Bb3 gives 10 - 9 - 12 = -11, about 233.08 Hz.
  int fromA4 = semitone - 9 + (octave - 4) * 12;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::optional<SoundSynth::Samples> SoundSynth::Render(const Json& clip, int rate, std::string* error) {
  if (!clip.is_object()) return Missing(error, "a clip must be an object");
  if (rate < 8000 || rate > 192000) return Missing(error, "the sample rate must be 8000 to 192000");
  const double bpm = Number(clip, "bpm", 60);
  if (!(bpm > 0)) return Missing(error, "bpm must be positive");
  auto voicesJson = clip.find("voices");
  if (voicesJson == clip.end() || !voicesJson->is_array() || voicesJson->empty())
    return Missing(error, "a clip needs voices");
  std::vector<Voice> voices;
  double beats = 0;
  for (const Json& j : *voicesJson) {
    Voice v;
    if (!ParseVoice(j, v, error)) return std::nullopt;
    beats = std::max(beats, VoiceBeats(v));
    voices.push_back(std::move(v));
  }
  // A fixed length keeps a music loop exactly its bars long.
  beats = Number(clip, "beats", beats);
  // Checked before the buffer is allocated, so a huge "beats" cannot ask for the memory. At 120
  // bpm, 8 beats last 4 s and the limit is 120 beats.
  if (!(beats > 0) || beats * 60 / bpm > 60) return Missing(error, "a clip lasts more than 0 and at most 60 s");
  const double beatSeconds = 60 / bpm;
  std::vector<double> mix(static_cast<size_t>(std::llround(beats * beatSeconds * rate)), 0.0);
  for (const Voice& v : voices) Play(v, beatSeconds, rate, mix);
  // The clamp that follows keeps the sum of loud voices inside 16 bits, so it flattens at full
  // scale where a plain cast could wrap to the opposite sign.
  const double gain = Number(clip, "volume", 1) * 32767;
  Samples out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * gain, -32767.0, 32767.0)));
  return out;
}

std::optional<std::map<std::string, SoundSynth::Samples>> SoundSynth::RenderScore(const Json& score, int rate,
                                                                                  std::string* error) {
  if (!score.is_object() || !score.contains("clips") || !score["clips"].is_object())
    return Missing(error, "a score needs its \"clips\"");
  const Json& clips = score["clips"];
  std::map<std::string, Samples> out;
  for (const auto& item : clips.items()) {
    // Left for the second pass, so that a clip may name a target that comes later in the
    // iteration.
    if (item.value().is_object() && item.value().contains("same")) continue;
    std::string why;
    auto samples = Render(item.value(), rate, &why);
    // Render writes to a local string, so the clip's name can be put in front of the reason.
    if (!samples) return Missing(error, "clip '" + item.key() + "': " + why);
    out[item.key()] = std::move(*samples);
  }
  for (const auto& item : clips.items()) {
    if (!item.value().is_object() || !item.value().contains("same")) continue;
    const Json& same = item.value()["same"];
    // Only clips already in out can be found, so a clip naming itself fails, and one naming
    // another "same" clip works only if that one was resolved earlier in this loop.
    auto target = same.is_string() ? out.find(same.get<std::string>()) : out.end();
    if (target == out.end()) return Missing(error, "clip '" + item.key() + "': \"same\" names no clip with notes");
    out[item.key()] = target->second;
  }
  return out;
}

// Numbers are written byte by byte, lowest first, so the result does not depend on the machine's
// byte order.
std::string SoundSynth::Wav(const Samples& samples, int rate) {
  auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  };
  auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes of the 44-byte header, hence 36: 100 samples
  // give 200 data bytes, a size field of 236 and a file of 244 bytes. After the chunk length 16
  // come PCM, one channel, the rate, bytes a second, bytes a frame and bits a sample.
  std::string wav = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                    u32(static_cast<std::uint32_t>(rate)) + u32(static_cast<std::uint32_t>(rate) * 2) + u16(2) +
                    u16(16) + "data" + u32(bytes);
  wav.reserve(wav.size() + bytes);
  for (std::int16_t s : samples) {
    auto u = static_cast<std::uint16_t>(s);
    wav.push_back(static_cast<char>(u & 0xff));
    wav.push_back(static_cast<char>(u >> 8));
  }
  return wav;
}

}  // namespace engine
