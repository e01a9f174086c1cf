#pragma once
#include "engine/animation/AnimationEvent.h"

namespace engine {

// Implemented by components that take animation events. The animator hands
// every event to each receiver on its own object; a receiver answers true when
// it has a handler of that name (the animator warns when nobody has one).
//
//   class CountdownHandler : public MonoBehaviour, public IAnimationEventReceiver {
//     bool OnAnimationEvent(const AnimationEvent& e) override {
//       if (e.functionName != "NumberDisplayed") return false;
//       NumberDisplayed();
//       return true;
//     }
//   };
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace engine
