#pragma once

#include "engine/graphics/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on the same object with its materials.
class MeshRenderer : public Renderer {};

}  // namespace engine
