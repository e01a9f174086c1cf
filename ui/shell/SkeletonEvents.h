#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace engine::platform {
class SkeletonAnimationState;
class SkeletonGraphic;
class SkeletonTrackEntry;
}  // namespace engine::platform

namespace Orvane::Common::UI {

// Relays a skeletal animation's start and finish to the screen's own events.
// With animationName set it plays that animation and follows it only;
// otherwise it follows every animation of the state.
class SkeletonEvents : public engine::MonoBehaviour {
 public:
  std::string animationName;
  engine::Event<> OnStart;
  engine::Event<> OnFinish;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Listen(engine::Event<engine::platform::SkeletonTrackEntry&>& start,
              engine::Event<engine::platform::SkeletonTrackEntry&>& interrupt,
              engine::Event<engine::platform::SkeletonTrackEntry&>& end,
              engine::Event<engine::platform::SkeletonTrackEntry&>& complete,
              engine::Event<engine::platform::SkeletonTrackEntry&>& dispose);
  engine::platform::SkeletonGraphic* skeletonGraphic_ = nullptr;
  engine::platform::SkeletonAnimationState* animationState_ = nullptr;
};

}  // namespace Orvane::Common::UI
