#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/MeshFilter.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
};

// The triangles of the built-in shapes, in the usual sizes: the cube, quad
// and sphere one unit across, the cylinder and the capsule one across and
// two tall, the plane 10 × 10 on the x-z plane facing up, the quad on the
// x-y plane. Outward normals, three vertices a triangle.
class PrimitiveMesh {
 public:
  static std::vector<MeshVertex> Build(PrimitiveType type);

  // The same triangles with every vertex stored once: triangle i is
  // vertices[indices[3i]], [3i+1], [3i+2]. Shared corners let the driver
  // shade a vertex once for all its triangles.
  struct Indexed {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  static Indexed BuildIndexed(PrimitiveType type);
};

}  // namespace engine
