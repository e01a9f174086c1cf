#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

struct AudioCall;

// The game's sources made audible: SDL2_mixer plays every call AudioOutput
// hears (play, one-shot, stop, pause, resume) at the volume the source and
// the listener give it. Clips are sound files named after the clip in the
// sound folder (NAME.wav or NAME.ogg); a clip with no file stays silent and
// is reported once. Game time is untouched: the sources keep their own
// bookkeeping, the mixer only follows it.
// The game's own sounds are scores (sounds.json in the sound folder, see
// SoundSynth) played into samples when the mixer opens; a file NAME.wav or
// NAME.ogg serves a clip the score does not have.
class MixerAudio {
 public:
  // Null with a reason when there is no audio device; the game then plays
  // on in silence.
  static std::unique_ptr<MixerAudio> Open(std::filesystem::path soundFolder, std::string* error = nullptr);
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Attaches as AudioOutput's sink until destroyed.
  void Attach();
  void Handle(const AudioCall& call);
  // Channels sounding now for an object (tests, the inspector).
  int PlayingFor(const std::string& object) const;
  // Whether the clip has samples (from the score or a file loaded so far).
  bool HasClip(const std::string& clip) const;

 private:
  MixerAudio() = default;
  Mix_Chunk* Chunk(const std::string& clip);
  void LoadScore();
  void ForEachChannelOf(const std::string& object, bool mainOnly, void (*fn)(int));

  struct Channel {
    std::string object;
    bool main = false;  // the source's clip, not a one-shot
  };
  std::filesystem::path folder_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<Channel> channels_;
  bool attached_ = false;
};

}  // namespace engine
