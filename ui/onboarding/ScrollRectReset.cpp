/*
 * Moves the scroll view on its own object to one normalised value on both axes, on request or
 * whenever the component is enabled. An object without a ScrollRect is left alone.
 */
#include "ui/onboarding/ScrollRectReset.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace Orvane::Common::UI {

void ScrollRectReset::ResetNow(float val) {
  if (auto* view = GetComponent<engine::ScrollRect>()) {
    view->SetHorizontalNormalizedPosition(val);
    view->SetVerticalNormalizedPosition(val);
  }
}

void ScrollRectReset::OnEnable() { ResetNow(restPos); }

}  // namespace Orvane::Common::UI
