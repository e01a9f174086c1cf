/*
 * Sizes a rect to its content's minimum or preferred size, separately for each axis; an
 * unconstrained axis keeps its size.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Apply() {
  RectTransform* rt = RectTransform::Ensure(gameObject());
  FitMode modes[2] = {horizontalFit, verticalFit};
  // Index 0 is horizontal and must match RectAxis in the cast below. The width is set before the
  // height is measured.
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == FitMode::Unconstrained) continue;
    float size = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                 : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectAxis>(axis), size);
  }
}

}  // namespace engine
