/*
 * Places children in equal cells and reports the size such a grid needs. CalculateLayout derives
 * column and row counts from the constraint, while SetLayout settles its own counts, aligns the
 * used block as a whole and places each child by its index. With the flexible constraint the
 * height depends on the rect's current width, so the width must be settled before axis 1 is
 * measured.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Rounds up: 7 children over 3 columns need 3 rows. A divisor of zero or less returns a unchanged.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

LayoutSizes GridLayoutGroup::CalculateLayout(int axis) const {
  int n = static_cast<int>(rectChildren().size());
  int count = std::max(1, constraintCount);
  LayoutSizes s;
  if (axis == 0) {
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = count;
    } else if (constraint == Constraint::FixedRowCount) {
      minColumns = preferredColumns = CeilDiv(n, count);
    } else {
      // The flexible grid prefers a near square: 10 children give 4 columns, while the minimum
      // stays at one.
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    }
    // Each cell brings a gap and the last gap is taken back: 3 cells of 100 with spacing 10 make
    // 320 plus padding.
    s.min = padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x;
    s.preferred = padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x;
  } else {
    int minRows = 1;
    if (constraint == Constraint::FixedColumnCount) {
      minRows = CeilDiv(n, count);
    } else if (constraint == Constraint::FixedRowCount) {
      minRows = count;
    } else {
      float width = rectTransform()->rect().width;
      // The small addend keeps an exact fit from being lost to rounding: an inner width of 320
      // with cells of 100 and spacing 10 gives 3, not 2.
      int perRow = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                           (cellSize.x + spacing.x))));
      minRows = CeilDiv(n, perRow);
    }
    s.min = s.preferred = padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  }
  s.preferred = std::max(s.min, s.preferred);
  return s;
}

void GridLayoutGroup::SetLayout() {
  auto children = rectChildren();
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  Rect r = rectTransform()->rect();
  int count = std::max(1, constraintCount);
  int cellsX = 1, cellsY = 1;
  auto fit = [](float space, float cell, float gap) {
    if (cell + gap <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = count;
    cellsY = CeilDiv(n, count);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = count;
    cellsX = CeilDiv(n, count);
  } else {
    cellsX = fit(r.width - padding.horizontal(), cellSize.x, spacing.x);
    cellsY = fit(r.height - padding.vertical(), cellSize.y, spacing.y);
  }
  // This relies on the order of the Corner values: the remainder is 1 for the right-hand corners
  // and the quotient is 1 for the lower ones.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cellsX;
    // Room for 5 columns with only 3 children counts as 3, so the alignment works on the cells in
    // use and not on empty ones.
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
  } else {
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
  }
  Vector2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                   static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == Axis::Horizontal) {
      // With 3 per row, child 4 lands in column 1 of row 1, counting from 0.
      x = i % perMainAxis;
      y = i / perMainAxis;
    } else {
      x = i / perMainAxis;
      y = i % perMainAxis;
    }
    // Mirrors the position for a right-hand start: of 3 columns, column 0 becomes 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x),
                      cellSize.x);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y),
                      cellSize.y);
  }
}

}  // namespace engine
