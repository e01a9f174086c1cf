#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {

// Sizes its rect to its content (a scroll list's content growing with its
// rows, a label fitting its text).
class ContentSizeFitter : public MonoBehaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void LateUpdate() override { Apply(); }
  void Apply();
};

}  // namespace engine
