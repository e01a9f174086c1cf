#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Painter2D;
}

// The game hub's pictures: each game's icon ("hub_word_woods", ...) and its
// screenshots ("hub_word_woods_1", ...), and the hub app's badge
// ("hub_app"), painted as flat shapes in the game's own colours. A sprite
// name that starts with "hub_" but names no known game gets a plain card in
// the hub's colours, so a new catalogue entry never shows a white box.
class HubArt {
 public:
  static bool Knows(std::string_view sprite);
  static void Paint(std::string_view sprite, const engine::Rect& rect, engine::Color tint, engine::Painter2D& painter);
};
