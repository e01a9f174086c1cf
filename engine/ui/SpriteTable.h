#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// Pixel sizes of the game's sprites by name, for SetNativeSize and layout.
// Art data: the app fills it from its asset list at start-up; it is not game
// state, so a new World keeps it.
class SpriteTable {
 public:
  static void Register(const std::string& sprite, Vector2 size);
  static std::optional<Vector2> Size(const std::string& sprite);
  static void Clear();
};

}  // namespace engine
