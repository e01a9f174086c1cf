#pragma once
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "ui/shell/AudioDataStruct.h"

// Applies the player's music and effects volumes to the scene's audio
// sources, each scaled by its own full volume; a source that would play
// below 0.1 is silenced.
class SoundHandler : public engine::MonoBehaviour {
 public:
  static constexpr float kQuietest = 0.1f;

  std::vector<AudioDataStruct> musicArray;
  std::vector<AudioDataStruct> sfxArray;
  bool volumeSetCalled = false;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The argument is not used: the volumes are the player manager's.
  void SetVolume(float vol = 0);
  void CallSetVolume();
  void soundon();
  void soundoff();
  // Stops the handler's own sound once in the app's life.
  void soundoff_one_time();

  // volume × maxVolume, or 0 below the quietest level.
  static float Scaled(float volume, float maxVolume);
};
