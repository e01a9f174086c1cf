#include "engine/graphics/MeshRenderer.h"

// MeshRenderer adds nothing to Renderer; the renderer draws it with the
// mesh of the object's MeshFilter.
