/*
 * Turns shape calls into art parts with finished matrices, each placed relative to a base that
 * joints extend.
 */
#include "app/art/ArtShapes.h"

#include <glm/gtc/matrix_transform.hpp>

using engine::Matrix4;
using engine::Vector3;

namespace {

// The primitives' own sizes: the capsule and cylinder stand two tall.
Vector3 Unit(engine::PrimitiveType shape) {
  switch (shape) {
    case engine::PrimitiveType::Capsule:
    case engine::PrimitiveType::Cylinder:
      return {1, 2, 1};
    default:
      return {1, 1, 1};
  }
}

}  // namespace

void ArtShapes::Add(engine::PrimitiveType shape, Vector3 at, Vector3 size, engine::Color color, Vector3 euler,
                    float glow) {
  Matrix4 m = glm::translate(base_, at) * glm::mat4_cast(engine::Euler(euler));
  // Scaling comes last so that it acts along the shape's own axes; a capsule 0.22 tall gets a y
  // scale of 0.11.
  m = glm::scale(m, size / Unit(shape));
  out_.push_back({shape, m, color, glow, 0});
}

// The joint appends to the same list as its parent.
ArtShapes ArtShapes::Joint(Vector3 at, Vector3 euler) const {
  return ArtShapes(out_, glm::translate(base_, at) * glm::mat4_cast(engine::Euler(euler)));
}
