#pragma once
#include <functional>

#include "engine/animation/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Moves a transform (its local position, or its world position with
// worldSpace) from `from` to `to`. With a setter it drives any other
// position instead, such as a UI element's anchored position.
class PositionTween : public Tween {
 public:
  PositionTween() = default;
  PositionTween(Transform* target, const Vector3& from, const Vector3& to, float duration);

  Ref<Transform> target;
  Vector3 from{0, 0, 0};
  Vector3 to{0, 0, 0};
  bool worldSpace = false;
  std::function<void(const Vector3&)> setter;
  std::function<Vector3()> getter;

  Vector3 currentValue() const;
  void SetStartToCurrentValue() { from = currentValue(); }
  void SetEndToCurrentValue() { to = currentValue(); }

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
