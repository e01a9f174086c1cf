/*
 * Shared helpers for layout groups: they pick the children that take part, work out where the
 * content starts from padding and alignment, and pin each child to the parent's top left corner.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* LayoutGroup::rectTransform() const { return RectTransform::Ensure(gameObject()); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* c : transform()->children()) {
    GameObject* go = c->gameObject();
    if (go->destroyPending()) continue;
    auto* rt = go->GetComponent<RectTransform>();
    if (rt && !LayoutUtility::IgnoresLayout(rt)) out.push_back(rt);
  }
  return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // Relies on the alignments being numbered row by row, three to a row: 5 gives 5 % 3 = 2, so 1.0
  // across, and 5 / 3 = 1, so 0.5 down.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  Rect r = rectTransform()->rect();
  float available = axis == 0 ? r.width : r.height;
  // Width 100, padding 10 on both sides and content 40 leave 40 over; centred, the start is 10 +
  // 20 = 30.
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  child->SetAnchors({0, 1}, {0, 1});
  Vector2 ap = child->anchoredPosition();
  Vector2 size = child->sizeDelta();
  Vector2 pivot = child->pivot();
  // Positions count down from the top but y points up, hence the minus signs.
  ap[axis] = axis == 0 ? pos + size[axis] * pivot[axis] : -pos - size[axis] * (1 - pivot[axis]);
  child->SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  child->SetAnchors({0, 1}, {0, 1});
  Vector2 sd = child->sizeDelta();
  sd[axis] = size;
  child->SetSizeDelta(sd);
  // Placed after sizing, because the position depends on the size.
  SetChildAlongAxis(child, axis, pos);
}

}  // namespace engine
