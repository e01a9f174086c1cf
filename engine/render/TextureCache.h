#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace engine {

// Pictures by name as OpenGL textures, loaded on first use from NAME.png
// (or .jpg) in one folder: the canvas's sprites and raw images. A name with
// no file is remembered as missing, so the image draws as its plain colour.
class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture, or 0 when there is no such picture.
  unsigned Get(const std::string& name);

 private:
  std::filesystem::path folder_;
  std::map<std::string, unsigned> textures_;
};

}  // namespace engine
