#include "engine/graphics/SkinnedMeshRenderer.h"

// SkinnedMeshRenderer adds only its model name to Renderer.
