#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Image;
class Painter2D;
}  // namespace engine

// The canvas's pictures, painted as flat shapes: buttons, coins, hearts,
// trophies, the countdown, the spinner's wheel and topic icons, the boss's
// portrait and the menu's small icons. Colours are the picture's own,
// multiplied by the image's tint (white leaves them as they are; a pressed
// button comes out darker).
class SpriteArt {
 public:
  static bool Knows(std::string_view sprite);
  static bool Paint(const engine::Image& image, const engine::Rect& rect, engine::Color tint,
                    engine::Painter2D& painter);

 private:
  // Plain boxes the scenes name (bars, word boxes, result lines) drawn
  // rounded in their own colour.
  static bool PaintPlain(const engine::Image& image, const engine::Rect& rect, engine::Color tint,
                         engine::Painter2D& painter);
};
