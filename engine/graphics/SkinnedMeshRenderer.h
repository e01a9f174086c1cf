#pragma once
#include <string>

#include "engine/graphics/Renderer.h"

namespace engine {

// The body of an animated character: a named model the renderer draws
// whole (no bones are simulated), with swappable materials (skins, the
// boss's hurt flash).
class SkinnedMeshRenderer : public Renderer {
 public:
  std::string mesh;  // the model's asset name
};

}  // namespace engine
