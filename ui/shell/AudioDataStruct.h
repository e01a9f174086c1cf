#pragma once

namespace engine {
class AudioSource;
}

// An audio source with its volume at the full setting.
struct AudioDataStruct {
  float maxVolume = 1;
  engine::AudioSource* audioSource = nullptr;
};
