#include "engine/ui/SpriteTable.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, Vector2>& Sizes() {
  static std::map<std::string, Vector2> sizes;
  return sizes;
}
}  // namespace

void SpriteTable::Register(const std::string& sprite, Vector2 size) { Sizes()[sprite] = size; }

std::optional<Vector2> SpriteTable::Size(const std::string& sprite) {
  auto it = Sizes().find(sprite);
  if (it == Sizes().end()) return std::nullopt;
  return it->second;
}

void SpriteTable::Clear() { Sizes().clear(); }

}  // namespace engine
