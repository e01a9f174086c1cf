#pragma once
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a UI tree. A screen-space canvas lays its children out on the
// 1080 × 1920 reference layout and scales it to the screen; its sort order
// decides which canvas draws on top. A nested canvas only changes the order
// when it overrides sorting (the drop-down list, popups above everything).
// A world-space canvas lives in the 3-D scene (its rect is its own size) and
// takes no pointer presses.
class Canvas : public MonoBehaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool overrideSorting = false;
  // The scaler: the layout's reference size and how it meets the screen
  // (0 matches the width, 1 the height, values between mix them).
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;

  void Awake() override;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas's size in canvas units.
  Vector2 size() const;
  // The sort order its children draw with: its own when it is a root or
  // overrides sorting, else its parent canvas's.
  int effectiveSortingOrder() const;
  RectTransform* rectTransform() const;
};

}  // namespace engine
