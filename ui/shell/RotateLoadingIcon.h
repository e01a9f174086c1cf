#pragma once
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// The loading overlay's spinning icon: +150 degrees a second about the
// screen's depth axis.
class RotateLoadingIcon : public engine::MonoBehaviour {
 public:
  float degreesPerSecond = 150;
  void Update() override;
};

}  // namespace Orvane::Common::UI
