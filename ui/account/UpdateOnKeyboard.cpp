/*
 * Eases a panel's height or position toward a target chosen from the keyboard height; covering
 * part of the gap per frame, it never overshoots.
 */
#include "ui/account/UpdateOnKeyboard.h"

#include "engine/ui/RectTransform.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

namespace {
// From 0 toward 1000 the frames give 300, 510, 657: fast at first, then slowing.
engine::Vector2 Towards(engine::Vector2 from, engine::Vector2 to) {
  return {from.x + (to.x - from.x) * UpdateOnKeyboard::kSmoothing,
          from.y + (to.y - from.y) * UpdateOnKeyboard::kSmoothing};
}
}  // namespace

void UpdateOnKeyboard::Update() {
  auto* rect = rectTransform.get();
  if (!rect) return;
  const int k = HCUIManager::KeyboardHeight();
  if (isHeight) {
    rect->SetSizeDelta(Towards(rect->sizeDelta(), {0, static_cast<float>(height + k)}));
  } else if (k > 0) {
    rect->SetAnchoredPosition(Towards(rect->anchoredPosition(), {0, static_cast<float>(height)}));
  } else {
    rect->SetAnchoredPosition(Towards(rect->anchoredPosition(), {0, 0}));
  }
}

}  // namespace Orvane::Common::UI
