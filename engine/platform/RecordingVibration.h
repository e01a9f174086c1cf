#pragma once
#include "engine/platform/Vibration.h"

namespace engine::platform {

// For tests: counts the buzzes.
class RecordingVibration : public Vibration {
 public:
  void Vibrate() override { ++count; }

  int count = 0;
};

}  // namespace engine::platform
