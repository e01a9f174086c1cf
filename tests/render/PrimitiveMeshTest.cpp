/*
 * Builds each primitive shape both as a flat corner list and in indexed form, then follows the
 * indices to check that they give the same positions and normals in the same order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/PrimitiveMesh.h"

namespace {

using namespace engine;

struct ShapeCase {
  PrimitiveType type;
  const char* name;
  // An upper limit, not an exact count. A cube needs 24, not 8, because its six faces have
  // different normals and so share no corners with each other.
  std::size_t maxVertices;  // what sharing corners must get it down to
};

// The indexed shape is the same triangles, each corner stored once.
TEST(PrimitiveMeshTest, IndexedShapesAreTheSameTrianglesWithSharedCorners) {
  const ShapeCase cases[] = {
      {PrimitiveType::Cube, "cube", 24},
      {PrimitiveType::Sphere, "sphere", 13 * 25},
      {PrimitiveType::Capsule, "capsule", 14 * 25},
      {PrimitiveType::Cylinder, "cylinder", 4 * 25 + 2},
      {PrimitiveType::Plane, "plane", 4},
      {PrimitiveType::Quad, "quad", 4},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MeshVertex> flat = PrimitiveMesh::Build(c.type);
    PrimitiveMesh::Indexed indexed = PrimitiveMesh::BuildIndexed(c.type);
    ASSERT_EQ(indexed.indices.size(), flat.size());
    EXPECT_LE(indexed.vertices.size(), c.maxVertices);
    for (std::size_t i = 0; i < flat.size(); ++i) {
      // Stops the test before a bad index could read past the end of the vertices.
      ASSERT_LT(indexed.indices[i], indexed.vertices.size());
      const MeshVertex& v = indexed.vertices[indexed.indices[i]];
      ASSERT_EQ(v.position, flat[i].position) << "corner " << i;
      ASSERT_EQ(v.normal, flat[i].normal) << "corner " << i;
    }
  }
  EXPECT_TRUE(PrimitiveMesh::BuildIndexed(PrimitiveType::None).indices.empty());
}

}  // namespace
