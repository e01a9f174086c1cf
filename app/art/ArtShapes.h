#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ArtBook.h"

// Lays primitive shapes in a model's own space (a base matrix, then nested
// joints), the way the art book builds its bears, trees and fire.
class ArtShapes {
 public:
  ArtShapes(std::vector<engine::ArtPart>& out, const engine::Matrix4& base) : out_(out), base_(base) {}

  // A shape centred at `at` with the full size `size` (a sphere of size 1
  // is one across), turned by `euler` degrees.
  void Add(engine::PrimitiveType shape, engine::Vector3 at, engine::Vector3 size, engine::Color color,
           engine::Vector3 euler = {0, 0, 0}, float glow = 0);
  void Ball(engine::Vector3 at, engine::Vector3 size, engine::Color color, float glow = 0) {
    Add(engine::PrimitiveType::Sphere, at, size, color, {0, 0, 0}, glow);
  }
  void Box(engine::Vector3 at, engine::Vector3 size, engine::Color color, engine::Vector3 euler = {0, 0, 0}) {
    Add(engine::PrimitiveType::Cube, at, size, color, euler);
  }
  // A joint: shapes added to the returned set hang from `at`, turned by
  // `euler` degrees.
  ArtShapes Joint(engine::Vector3 at, engine::Vector3 euler = {0, 0, 0}) const;
  const engine::Matrix4& base() const { return base_; }

 private:
  std::vector<engine::ArtPart>& out_;
  engine::Matrix4 base_;
};
