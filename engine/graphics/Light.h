#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light for the renderer. A directional light shines along its
// transform's forward (+z) direction.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;      // point and spot lights
  float spotAngle = 30;  // degrees
  bool shadows = false;

  Vector3 direction() const;
};

}  // namespace engine
