#pragma once
#include <functional>

#include "engine/animation/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// Scales a transform (its local scale) from `from` to `to`: the buttons'
// pulse, the OK button growing in and shrinking away.
class ScaleTween : public Tween {
 public:
  ScaleTween() = default;
  ScaleTween(Transform* target, const Vector3& from, const Vector3& to, float duration);

  Ref<Transform> target;
  Vector3 from{1, 1, 1};
  Vector3 to{1, 1, 1};
  std::function<void(const Vector3&)> setter;

  void SetStartToCurrentValue();
  void SetEndToCurrentValue();

 protected:
  void Apply(float factor) override;
};

}  // namespace engine
