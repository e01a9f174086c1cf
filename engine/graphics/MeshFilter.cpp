/*
 * Turns a primitive shape into its name as text; a value outside the enum passes the switch and
 * gives "None" as well.
 */
#include "engine/graphics/MeshFilter.h"

namespace engine {

const char* MeshFilter::PrimitiveName(PrimitiveType p) {
  switch (p) {
    case PrimitiveType::None: return "None";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
  }
  return "None";
}

}  // namespace engine
