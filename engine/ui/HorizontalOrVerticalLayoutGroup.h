#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a row or a column, spacing apart. With control of a child
// size the group sets it (preferred size, plus a share of spare room when
// forced to expand); without, children keep their sizes and a forced
// expansion only spreads them out.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  void SetLayout() override;
  LayoutSizes CalculateLayout(int axis) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void ChildSizes(const RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
  void SetChildrenAlongAxis(int axis);
  std::vector<RectTransform*> OrderedChildren() const;

  bool vertical_;
};

}  // namespace engine
