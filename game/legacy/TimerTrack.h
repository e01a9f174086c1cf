#pragma once
#include "engine/core/MonoBehaviour.h"

// The legacy race's clock: seconds since the start, while the race runs.
class TimerTrack : public engine::MonoBehaviour {
 public:
  float timerValue = 0;

  void Update() override;
  void ResetTimer() { timerValue = 0; }
};
