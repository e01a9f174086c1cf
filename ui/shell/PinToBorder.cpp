/*
 * Swaps a row and its copy by scaling one to zero and the other to full size, depending on where
 * the row's y lies between the borders. SetTarget lays out the copy once, and Update compares
 * positions every frame.
 */
#include "ui/shell/PinToBorder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Orvane::Common::UI {

void PinToBorder::SetTarget(engine::Transform* newTarget, engine::Transform* copy) {
  target = newTarget;
  copyOfTarget = copy;
  if (!copy) return;
  auto* rect = engine::RectTransform::Ensure(copy->gameObject());
  // Spans the full width of whichever border becomes the parent and centres the copy vertically.
  // Only the x offsets are zeroed, so the height is kept.
  rect->SetAnchors({0, 0.5f}, {1, 0.5f});
  rect->SetOffsetMin({0, rect->offsetMin().y});
  rect->SetOffsetMax({0, rect->offsetMax().y});
  rect->SetAnchoredPosition({rect->anchoredPosition().x, 0});
}

void PinToBorder::Update() {
  if (!target || !copyOfTarget || !topPos || !bottomPos) return;
  const float y = target->position().y;
  const float top = topPos->position().y;
  const float bottom = bottomPos->position().y;
  if (y < top && y > bottom) {
    copyOfTarget->SetLocalScale({0, 0, 0});
    target->SetLocalScale({1, 1, 1});
  } else if (y > top) {
    // The new parent must be set before ShowCopy, which zeroes the position relative to it.
    copyOfTarget->SetParent(topPos, false);
    ShowCopy();
  } else if (y < bottom) {
    copyOfTarget->SetParent(bottomPos, false);
    ShowCopy();
  }
  // Exactly on a border: as it was.
}

void PinToBorder::ShowCopy() {
  copyOfTarget->SetLocalPosition({0, 0, 0});
  copyOfTarget->SetLocalScale({1, 1, 1});
  target->SetLocalScale({0, 0, 0});
}

}  // namespace Orvane::Common::UI
