#pragma once
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// The screen after a lost level: its button (or the back action) leads back
// to the menu.
class LevelFailUI : public engine::MonoBehaviour {
 public:
  void Update() override;
  void OnRetryButtonPress();
};

}  // namespace Orvane::Common::UI
