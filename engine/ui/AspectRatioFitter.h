#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {

// Keeps its rect at a width:height ratio: one side follows the other, or
// the rect fits inside (or covers) its parent.
class AspectRatioFitter : public MonoBehaviour {
 public:
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;

  void LateUpdate() override { Apply(); }
  void Apply();
};

}  // namespace engine
