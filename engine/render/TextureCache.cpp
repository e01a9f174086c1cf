#include "engine/render/TextureCache.h"

#include <GL/glew.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Image.h"
#include "engine/ui/SpriteTable.h"

namespace engine {

TextureCache::~TextureCache() {
  for (auto& entry : textures_)
    if (entry.second) glDeleteTextures(1, &entry.second);
}

namespace {
unsigned Upload(const platform::Image& img) {
  unsigned tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenerateMipmap(GL_TEXTURE_2D);
  return tex;
}
}  // namespace

unsigned TextureCache::Get(const std::string& name) {
  if (name.empty() || folder_.empty()) return 0;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  unsigned tex = 0;
  // A picture made at run time (downloaded) comes with its pixels; a name
  // whose pixels are not there yet is not remembered as missing.
  if (auto pixels = SpriteTable::Pixels(name)) {
    tex = Upload(*pixels);
    textures_[name] = tex;
    return tex;
  }
  // Names are the game's own asset names; nothing may reach out of the folder.
  bool plain = name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
               name.find("..") == std::string::npos;
  if (!plain) return 0;
  for (const char* ext : {".png", ".jpg"}) {
    auto bytes = ReadFile(folder_ / (name + ext));
    if (!bytes) continue;
    std::string error;
    auto img = platform::DecodeImage(*bytes, &error);
    if (!img) {
      Log::Warning("picture " + name + ext + ": " + error);
      break;
    }
    tex = Upload(*img);
    break;
  }
  textures_[name] = tex;
  return tex;
}

}  // namespace engine
