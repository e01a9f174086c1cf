/*
 * Keeps two maps by sprite name for the whole process, one of sizes and one of shared pixels.
 * Registering pixels fills both, while registering a size leaves the pixels alone.
 */
#include "engine/ui/SpriteTable.h"

#include <map>

namespace engine {

namespace {
// A static inside a function is built on first use, so the order in which other files' statics
// start up does not matter.
std::map<std::string, Vector2>& Sizes() {
  static std::map<std::string, Vector2> sizes;
  return sizes;
}
std::map<std::string, std::shared_ptr<const platform::Image>>& PixelMap() {
  static std::map<std::string, std::shared_ptr<const platform::Image>> pixels;
  return pixels;
}
}  // namespace

void SpriteTable::Register(const std::string& sprite, Vector2 size) { Sizes()[sprite] = size; }

void SpriteTable::RegisterPixels(const std::string& sprite, std::shared_ptr<const platform::Image> pixels) {
  // A null picture changes nothing; an earlier entry under the name stays.
  if (!pixels) return;
  // The size must be read before the pointer is moved away below.
  Sizes()[sprite] = Vector2(static_cast<float>(pixels->width), static_cast<float>(pixels->height));
  PixelMap()[sprite] = std::move(pixels);
}

std::optional<Vector2> SpriteTable::Size(const std::string& sprite) {
  auto it = Sizes().find(sprite);
  if (it == Sizes().end()) return std::nullopt;
  return it->second;
}

// The caller shares ownership, so the picture outlives Clear for as long as it is held.
std::shared_ptr<const platform::Image> SpriteTable::Pixels(const std::string& sprite) {
  auto it = PixelMap().find(sprite);
  return it == PixelMap().end() ? nullptr : it->second;
}

void SpriteTable::Clear() {
  Sizes().clear();
  PixelMap().clear();
}

}  // namespace engine
