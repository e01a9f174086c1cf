#pragma once
#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace uikit {

// A solid rounded chip under a label that sits on the 3-D view (the top
// bar's numbers, the race position): sky, clouds and track change behind
// it, the chip keeps the letters readable. The chip is a sibling drawn just
// before the label, in the label's place and a little larger, and shown
// while the label is.
engine::Image* ChipBehind(engine::Text* label, engine::Color colour = {0.09f, 0.13f, 0.32f, 0.88f},
                          engine::Vector2 padding = {24, 8});

}  // namespace uikit
