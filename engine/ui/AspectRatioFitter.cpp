/*
 * Resizes a rect to a width:height ratio each time LateUpdate calls Apply. Either one side is
 * computed from the other, or the rect is stretched over its parent and one side corrected.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void AspectRatioFitter::Apply() {
  // A ratio of zero or less would break the divisions below, so the rect is left alone.
  if (aspectMode == AspectMode::None || aspectRatio <= 0) return;
  RectTransform* rt = RectTransform::Ensure(gameObject());
  Rect r = rt->rect();
  switch (aspectMode) {
    case AspectMode::WidthControlsHeight:
      rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, r.width / aspectRatio);
      break;
    case AspectMode::HeightControlsWidth:
      rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, r.height * aspectRatio);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      Transform* p = transform()->parent();
      auto* prt = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
      if (!prt) return;
      Rect pr = prt->rect();
      // With anchors at the parent's corners, the size delta is the difference from the parent's
      // size. For a 200 × 100 parent and ratio 1, fitting gives x = 100 - 200 = -100, and covering
      // gives y = 200 - 100 = 100.
      rt->SetAnchors({0, 0}, {1, 1});
      rt->SetAnchoredPosition({0, 0});
      Vector2 sd(0, 0);
      // Fitting, the limiting side is the one the parent is short of.
      bool parentWider = pr.height * aspectRatio < pr.width;
      if (parentWider ^ (aspectMode == AspectMode::FitInParent)) sd.y = pr.width / aspectRatio - pr.height;
      else sd.x = pr.height * aspectRatio - pr.width;
      rt->SetSizeDelta(sd);
      break;
    }
    case AspectMode::None: break;
  }
}

}  // namespace engine
