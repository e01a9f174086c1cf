/*
 * Places children one after another along the group's main axis and fits each one singly across
 * it; vertical_ decides which axis is which. CalculateLayout adds sizes up along the main axis and
 * takes the largest across it, and SetChildrenAlongAxis uses those totals to share out the space.
 * Both take their figures from ChildSizes, so measuring and placing agree.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::OrderedChildren() const {
  auto children = rectChildren();
  // Only placement uses this order; the sums and maxima in CalculateLayout do not depend on it.
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  return children;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // A child whose size is not controlled counts with its present sizeDelta as both minimum and
  // preferred.
  if (!control) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Force expand applies to uncontrolled children as well: their cell grows, and they are aligned
  // inside it without being resized.
  if (expand) flexible = std::max(flexible, 1.0f);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) const {
  float pad = axis == 0 ? padding.horizontal() : padding.vertical();
  LayoutSizes total{pad, pad, 0};
  // True when the axis runs across the group: axis 0 of a vertical group or axis 1 of a horizontal
  // one.
  bool alongOtherAxis = vertical_ ^ (axis == 1);
  auto children = rectChildren();
  for (const RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(child, axis, min, preferred, flexible);
    if (alongOtherAxis) {
      total.min = std::max(min + pad, total.min);
      total.preferred = std::max(preferred + pad, total.preferred);
      total.flexible = std::max(flexible, total.flexible);
    } else {
      total.min += min + spacing;
      total.preferred += preferred + spacing;
      total.flexible += flexible;
    }
  }
  // There is one gap fewer than children: three of 50 with spacing 10 add up to 180, less 10 is
  // 170.
  if (!alongOtherAxis && !children.empty()) {
    total.min -= spacing;
    total.preferred -= spacing;
  }
  total.preferred = std::max(total.min, total.preferred);
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  // Widths are written first, so that measuring heights in the second pass can see them.
  SetChildrenAlongAxis(0);
  SetChildrenAlongAxis(1);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  Rect r = rectTransform()->rect();
  float size = axis == 0 ? r.width : r.height;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float alignment = AlignmentOnAxis(axis);
  bool alongOtherAxis = vertical_ ^ (axis == 1);
  auto children = OrderedChildren();

  if (alongOtherAxis) {
    float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      ChildSizes(child, axis, min, preferred, flexible);
      // With size 200, padding 20 and preferred 120, the child gets 120, or the full 180 if it is
      // flexible. It does not go below its minimum, even when that overflows the group.
      float required = std::clamp(inner, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // A child of 100 in a cell of 180 with alignment 0.5 is shifted by 40.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }

  LayoutSizes total = CalculateLayout(axis);
  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  float surplus = size - total.preferred;
  if (surplus > 0) {
    // With no flexible child the surplus moves the whole block by its alignment. Otherwise it is
    // split by weight: 90 over weights 1 and 2 gives 30 and 60.
    if (total.flexible == 0) {
      pos = GetStartOffset(axis, total.preferred - (axis == 0 ? padding.horizontal() : padding.vertical()));
    } else {
      flexibleMultiplier = surplus / total.flexible;
    }
  }
  float minMaxLerp = 0;
  // Equal totals would divide by zero, hence the test. With size 150, minimum 100 and preferred
  // 200 the result is 0.5, putting every child halfway between its own two sizes.
  if (total.min != total.preferred)
    minMaxLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(child, axis, min, preferred, flexible);
    // The flexible part is above zero only once the group exceeds its preferred total, when the
    // first two terms already give the preferred size.
    float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    // Advances by the cell, not by the child's own size, so an uncontrolled child keeps its whole
    // share.
    pos += childSize + spacing;
  }
}

}  // namespace engine
