#pragma once
#include "engine/core/MonoBehaviour.h"

// The menu's daily warm-up checkbox, kept in the preference "DAILYWARMUP".
class WarmupManager : public engine::MonoBehaviour {
 public:
  engine::GameObject* checkboxGO = nullptr;  // the check mark
  bool dailyWarmup = false;

  void Start() override;
  void ToggleCheckbox();
};
