#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};

  static Bounds FromCenterSize(const Vector3& center, const Vector3& size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  Vector3 extents() const { return (max - min) * 0.5f; }

  // Overlap deeper than `tolerance` on every axis; boxes that only touch do
  // not intersect.
  bool Intersects(const Bounds& o, float tolerance = 0) const {
    for (int i = 0; i < 3; ++i) {
      if (min[i] >= o.max[i] - tolerance || o.min[i] >= max[i] - tolerance) return false;
    }
    return true;
  }
  bool Contains(const Vector3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  void Encapsulate(const Bounds& o) {
    min = glm::min(min, o.min);
    max = glm::max(max, o.max);
  }
  Bounds Shifted(const Vector3& d) const { return {min + d, max + d}; }
};

}  // namespace engine
