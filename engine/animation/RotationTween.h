#pragma once

#include "engine/animation/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Turns a transform between two sets of local Euler angles (degrees),
// interpolating the angles themselves, so -60 to 60 about z swings through 0
// (the gauge needle).
class RotationTween : public Tween {
 public:
  RotationTween() = default;
  RotationTween(Transform* target, const Vector3& fromDegrees, const Vector3& toDegrees, float duration);

  Ref<Transform> target;
  Vector3 from{0, 0, 0};
  Vector3 to{0, 0, 0};

  // The angles last written (the transform's own read-back may wrap them).
  const Vector3& currentAngles() const { return current_; }

 protected:
  void Apply(float factor) override;

 private:
  Vector3 current_{0, 0, 0};
};

}  // namespace engine
