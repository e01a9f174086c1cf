#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AudioCallKind { Play, PlayOneShot, Stop, Pause, UnPause };

// One call made on an audio source, as the output heard it.
struct AudioCall {
  AudioCallKind kind = AudioCallKind::Play;
  std::string object;  // the source's object
  std::string clip;
  float volume = 0;    // after mute, the listener's volume and a one-shot's scale
  bool loop = false;
  double time = 0;     // game time of the call
};

// Where the sources' calls go. Headless nothing is heard, but every call is
// recorded so tests can see what would have played; a mixer attaches as the
// sink. The record is cleared with every new world and keeps at least the
// last kKeptCalls calls (at most twice that), oldest first.
class AudioOutput {
 public:
  static constexpr size_t kKeptCalls = 1024;

  static void Record(AudioCall call);
  static const std::vector<AudioCall>& calls();
  // Names of the clips started (Play and PlayOneShot), in order.
  static std::vector<std::string> PlayedClips();
  static void Clear();
  static void SetSink(std::function<void(const AudioCall&)> sink);
};

}  // namespace engine
