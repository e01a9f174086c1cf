#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Graphic;
class World;

// One graphic as the canvases draw it.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  Canvas* rootCanvas = nullptr;  // gives the screen scale and the render mode
  int sortingOrder = 0;
  float alpha = 1;               // canvas groups' alpha, multiplied
  bool blocksRaycasts = true;    // the canvas groups above let the pointer hit it
  bool clipped = false;          // inside a RectMask2D
  Rect clipRect;                 // canvas units, when clipped
};

// The graphics of every active canvas in drawing order, back to front: by
// canvas sort order, then hierarchy order (a child over its parent, a later
// sibling over an earlier one). The event system hits the last one under the
// pointer; the renderer draws them in this order.
class UiDrawList {
 public:
  static std::vector<UiDrawItem> Build(const World& world);
};

}  // namespace engine
