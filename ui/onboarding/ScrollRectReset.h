#pragma once
#include "engine/core/MonoBehaviour.h"

namespace Orvane::Common::UI {

// Puts the scroll view on its object back to a fixed place whenever shown.
class ScrollRectReset : public engine::MonoBehaviour {
 public:
  // The normalised position taken on every show (1: left end, top).
  float restPos = 1;

  // Sets both normalised positions of the view to `val`.
  void ResetNow(float val);
  void OnEnable() override;
};

}  // namespace Orvane::Common::UI
