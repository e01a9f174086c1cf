#pragma once
#include "engine/platform/Vibration.h"

namespace engine::platform {

// A desktop has no vibrator: the buzz only shows in the debug log.
class DesktopVibration : public Vibration {
 public:
  void Vibrate() override;
};

}  // namespace engine::platform
