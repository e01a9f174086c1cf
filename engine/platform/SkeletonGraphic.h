#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/SkeletonAnimationState.h"

namespace engine::platform {

// A skeletal animation shown on a screen: its animation state, advanced on
// game time every frame.
class SkeletonGraphic : public Component {
 public:
  explicit SkeletonGraphic(std::map<std::string, double> animations)
      : state_(std::make_unique<SkeletonAnimationState>(std::move(animations))) {}

  SkeletonAnimationState& AnimationState() { return *state_; }
  void Update() override;

 private:
  std::unique_ptr<SkeletonAnimationState> state_;
};

}  // namespace engine::platform
