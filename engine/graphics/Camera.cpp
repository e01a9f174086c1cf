/*
 * Keeps a list of the enabled cameras, picks the ones to draw from, and builds their view and
 * projection matrices. OnEnable adds a camera to the list and OnDisable takes it out; the lookups
 * still test isActiveAndEnabled before they return one. Both matrices are worked out from the
 * transform and the public fields on every call.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"

namespace engine {

namespace {
std::vector<Camera*> g_cameras;
StaticReset resetCameras([] { g_cameras.clear(); });
}  // namespace

void Camera::OnEnable() {
  if (std::find(g_cameras.begin(), g_cameras.end(), this) == g_cameras.end()) g_cameras.push_back(this);
}

void Camera::OnDisable() { std::erase(g_cameras, this); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : g_cameras) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  Camera* deepest = nullptr;
  for (Camera* c : g_cameras) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!deepest || c->depth > deepest->depth) deepest = c;
  }
  return deepest;
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  Matrix4 pose = glm::translate(Matrix4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // Flipping z after the inverse turns "looking along +z" into OpenGL's -z: a point 5 ahead of the
  // camera comes out at z = -5.
  return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix(float aspect) const {
  if (orthographic) {
    float h = orthographicSize;
    // Half the height: size 5 at aspect 2 shows 10 high and 20 wide.
    float w = h * aspect;
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

}  // namespace engine
