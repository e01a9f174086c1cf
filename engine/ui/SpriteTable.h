#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/Image.h"

namespace engine {

// Pixel sizes of the game's sprites by name, for SetNativeSize and layout.
// Art data: the app fills it from its asset list at start-up; it is not game
// state, so a new World keeps it.
//
// Pictures made at run time (a downloaded reward picture) also bring their
// pixels, so that a window can draw them: the sprite's name then stands for
// these pixels rather than for a file of the game's assets.
class SpriteTable {
 public:
  static void Register(const std::string& sprite, Vector2 size);
  static void RegisterPixels(const std::string& sprite, std::shared_ptr<const platform::Image> pixels);
  static std::optional<Vector2> Size(const std::string& sprite);
  // The pixels of a picture made at run time, or null.
  static std::shared_ptr<const platform::Image> Pixels(const std::string& sprite);
  static void Clear();
};

}  // namespace engine
