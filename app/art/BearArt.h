#pragma once
#include <string_view>

#include "app/art/ArtShapes.h"
#include "app/art/BearPose.h"

// A bear made of rounded primitives, facing +z with its feet at y = 0:
// body, head, ears, snout, eyes, arms and legs in its skin's colour, and
// the hat and glasses of its accessory groups by name ("Cap", "Crown",
// "Beanie", "Top Hat", "Party Hat"; "Eyes", "Shades", "Round Glasses",
// "Star Glasses"; an empty name wears none).
class BearArt {
 public:
  static void Build(const ArtShapes& at, engine::Color skin, std::string_view hat, std::string_view glasses,
                    const BearPose& pose);
};
