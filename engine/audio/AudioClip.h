#pragma once
#include <memory>
#include <string>

namespace engine {

// A sound asset: its name (the file the mixer loads) and its length in
// seconds, which decides how long a source plays it.
class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string name, float length) : name(std::move(name)), length(length) {}

  static std::shared_ptr<AudioClip> Create(std::string name, float length) {
    return std::make_shared<AudioClip>(std::move(name), length);
  }

  std::string name;
  float length = 0;
};

}  // namespace engine
