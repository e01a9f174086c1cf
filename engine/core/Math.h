/*
 * Gives the engine its own names for the GLM types and adds small colour and rectangle values.
 */
#pragma once
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// The constructor takes w first.
inline Quaternion QuaternionIdentity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
// Euler angles in degrees, applied z, then x, then y (as the phones' engine does).
Quaternion Euler(const Vector3& degrees);
// Each angle comes back in 0 to 360, so -90 reads as 270; the angles may differ from those given
// to Euler while describing the same rotation.
Vector3 ToEuler(const Quaternion& q);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color White() { return {1, 1, 1, 1}; }
  static Color Black() { return {0, 0, 0, 1}; }
  static Color Clear() { return {0, 0, 0, 0}; }
  static Color Green() { return {0, 1, 0, 1}; }
  static Color Red() { return {1, 0, 0, 1}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // The right and top edges are excluded, so a point on the border of two adjoining rectangles
  // belongs to one.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};
}  // namespace engine
