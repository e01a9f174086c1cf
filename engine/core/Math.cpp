/*
 * Converts between Euler angles in degrees and quaternions.
 */
#include "engine/core/Math.h"

namespace engine {

Quaternion Euler(const Vector3& degrees) {
  Vector3 r = glm::radians(degrees);
  Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

Vector3 ToEuler(const Quaternion& q) {
  // Inverse of Euler(): y * x * z order.
  glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the sine just past 1, where asin gives NaN.
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = ±90° y and z turn about the same axis, so y takes both: (90, 30, 10) returns as
    // (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vector3 d = glm::degrees(Vector3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (d[i] < 0) d[i] += 360.0f;
  }
  return d;
}

}  // namespace engine
