#pragma once
#include "engine/core/MonoBehaviour.h"

// The level-selection screen, reached from the main menu.
class LevelSelectionUI : public engine::MonoBehaviour {
 public:
  void OnBackButtonPress();
};
