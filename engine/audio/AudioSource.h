#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

enum class AudioCallKind;

// Plays clips in game time. A played clip sounds for its length (divided by
// pitch) unless it loops; PlayOneShot layers a clip over whatever plays
// without changing `clip`. isPlaying is true while either is sounding and
// the source is not paused. Every call goes to AudioOutput, which records it
// (headless nothing is heard). A disabled source cannot play; disabling one
// stops it, and with playOnAwake it plays its clip each time it is enabled.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

  bool isPlaying() const;
  // Seconds into the clip being played (0 when none).
  float time() const;
  // What is heard: volume within [0, 1] times the listener's volume; 0 when
  // muted or the listener is paused.
  float effectiveVolume() const;

  // The enabled sources on active objects, for the mixer.
  static std::vector<AudioSource*> all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Record(AudioCallKind kind, const std::shared_ptr<AudioClip>& c, float scale) const;
  double now() const;
  double ClipSeconds(const AudioClip& c) const;

  std::shared_ptr<AudioClip> current_;
  bool playing_ = false;
  bool paused_ = false;
  double startedAt_ = 0;
  double pausedAt_ = 0;
  std::vector<double> oneShotEnds_;
};

}  // namespace engine
