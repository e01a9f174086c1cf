#pragma once
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// The iPhone's back gesture: a swipe to the right that begins near the left
// edge. IsBack is true only during the frame in which such a swipe ended.
class iOSBackHandler : public engine::MonoBehaviour {
 public:
  engine::Vector2 fingerDown{0, 0};
  engine::Vector2 fingerUp{0, 0};
  float minOffset = 40;  // screen pixels from the left edge
  float Threshold = 20;  // screen pixels of horizontal travel

  static bool IsBack;
  static engine::Event<> OnBack;

  // True when a touch from `from` to `to` is a back swipe.
  bool IsBackSwipe(engine::Vector2 from, engine::Vector2 to) const;
  // The back action of every screen: Escape released or a back swipe.
  static bool BackPressed();

  void Update() override;
  void LateUpdate() override;
};

}  // namespace Orvane::Common::UI
