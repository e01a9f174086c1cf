#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the scene for the renderer: where it looks from (its transform,
// looking along +z), how wide (fieldOfView, degrees, vertical), what it clears
// to and which layers it draws. Cameras draw in order of depth, the highest
// last. Put under a holder object, a camera shakes with the holder's local
// position.
class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  bool orthographic = false;
  float orthographicSize = 5;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int cullingMask = ~0;        // one bit per layer
  Rect rect{0, 0, 1, 1};       // the part of the window, normalised

  // The enabled camera on an active object tagged "MainCamera" (the first
  // found), else the active camera of highest depth; null when none.
  static Camera* main();
  // Enabled cameras on active objects, by depth (lowest first), ties in the
  // order they were enabled.
  static std::vector<Camera*> allCameras();

  // OpenGL conventions: camera space looks down -z.
  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix(float aspect) const;
  bool DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0;
  }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
