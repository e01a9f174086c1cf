#pragma once
#include "engine/core/MonoBehaviour.h"

// Stands in for the boss fight until it is built: logs and goes back to the menu.
class BossPlaceholder : public engine::MonoBehaviour {
 public:
  void Start() override;
};
