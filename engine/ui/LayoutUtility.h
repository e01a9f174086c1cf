#pragma once

namespace engine {

class RectTransform;

// The sizes an object asks of a layout, per axis (0 horizontal, 1 vertical):
// a LayoutElement's values win where set; otherwise a layout group's
// computed sizes, or the graphic's own (a sprite's size, a text's extent).
class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform* rt, int axis);
  static float GetPreferredSize(const RectTransform* rt, int axis);
  static float GetFlexibleSize(const RectTransform* rt, int axis);
  // Left out of its parent's layout (inactive, or a LayoutElement says so).
  static bool IgnoresLayout(const RectTransform* rt);
};

}  // namespace engine
