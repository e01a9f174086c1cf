#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

// A scroll list: a content rect moved inside a viewport by dragging.
// Normalised positions run 0..1: horizontally 0 shows the left end,
// vertically 1 shows the top and 0 the bottom. The content never leaves the
// viewport (no overscroll, no inertia).
class ScrollRect : public PointerHandler {
 public:
  Ref<RectTransform> content;
  // The visible window; this object's rect when not set.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  Event<Vector2> onValueChanged;

  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  void SetNormalizedPosition(Vector2 v);
  void StopMovement() {}

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;

 private:
  RectTransform* view() const;
  float Normalized(int axis) const;
  void SetNormalized(int axis, float v, bool notify);
  void Clamp();

  Vector2 dragStartContent_{0, 0};
  Vector2 dragStartPointer_{0, 0};
};

}  // namespace engine
