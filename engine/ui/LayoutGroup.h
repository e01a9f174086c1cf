#pragma once
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

// Places its active children (those not ignoring layout) inside its rect,
// less the padding. It lays them out after every frame's LateUpdate stage of
// the object and on LayoutRebuilder::ForceRebuildLayoutImmediate.
class LayoutGroup : public MonoBehaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void LateUpdate() override { SetLayout(); }
  // Positions (and, where controlled, sizes) the children.
  virtual void SetLayout() = 0;
  // What the group needs along an axis (0 horizontal, 1 vertical).
  virtual LayoutSizes CalculateLayout(int axis) const = 0;

  RectTransform* rectTransform() const;
  std::vector<RectTransform*> rectChildren() const;

 protected:
  // Fraction along the axis the children are aligned to (0 left/top).
  float AlignmentOnAxis(int axis) const;
  // Where children needing this much room start, with the alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // Puts a child at pos from the left (axis 0) or top (axis 1) edge, and sets
  // its size when given.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
};

}  // namespace engine
