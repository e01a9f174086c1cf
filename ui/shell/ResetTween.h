#pragma once
#include "engine/core/MonoBehaviour.h"

// Plays the object's tween forwards when shown and rewinds it when hidden,
// so it plays from the start every time.
class ResetTween : public engine::MonoBehaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
