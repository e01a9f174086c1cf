#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

// The built-in shapes, each of size one around the object's origin (the
// plane is 10 x 10 on the x-z plane, as usual).
enum class PrimitiveType { None, Cube, Sphere, Cylinder, Capsule, Plane, Quad };

// The shape a MeshRenderer draws: a primitive, or a model asset by name.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(PrimitiveType p) : primitive(p) {}

  PrimitiveType primitive = PrimitiveType::Cube;
  std::string mesh;  // a model asset; used when primitive is None

  static const char* PrimitiveName(PrimitiveType p);
};

}  // namespace engine
