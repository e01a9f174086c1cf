/*
 * Slides a content rect inside a viewport and reports its place as a fraction of the length that
 * does not fit. Both rects are compared in canvas units, and a move is divided by the scale of the
 * content's parent before it goes into the anchored position. A drag is measured from the values
 * OnBeginDrag stored, so that call must come before OnDrag. Clamp then brings the result back into
 * range.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::view() const {
  if (auto* v = viewport.get()) return v;
  return RectTransform::Ensure(gameObject());
}

// The fraction of the hidden length that lies before the viewport's low edge. Content 300 tall at
// y -50 in a viewport 100 tall at y 0 gives 50 / 200 = 0.25. The result is not clamped: Clamp
// relies on seeing values outside 0..1.
float ScrollRect::Normalized(int axis) const {
  RectTransform* c = content.get();
  if (!c) return 0;
  LayoutRebuilder::ForceRebuildLayoutImmediate(c);
  Rect cr = c->CanvasRect(), vr = view()->CanvasRect();
  float cMin = axis == 0 ? cr.x : cr.y, cSize = axis == 0 ? cr.width : cr.height;
  float vMin = axis == 0 ? vr.x : vr.y, vSize = axis == 0 ? vr.width : vr.height;
  // Content that fits has no hidden length to divide by, so the answer is just one end or the
  // other.
  if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
  return (vMin - cMin) / (cSize - vSize);
}

void ScrollRect::SetNormalized(int axis, float v, bool notify) {
  RectTransform* c = content.get();
  if (!c) return;
  LayoutRebuilder::ForceRebuildLayoutImmediate(c);
  Vector2 before = normalizedPosition();
  Rect cr = c->CanvasRect(), vr = view()->CanvasRect();
  float cMin = axis == 0 ? cr.x : cr.y, cSize = axis == 0 ? cr.width : cr.height;
  float vMin = axis == 0 ? vr.x : vr.y, vSize = axis == 0 ? vr.width : vr.height;
  float hidden = cSize - vSize;
  // In the example of Normalized, 0.25 of the hidden 200 puts the low edge at -50. When the
  // content fits, hidden is zero or negative: 0 then lines up the low edges and 1 the high edges.
  float wantMin = vMin - std::clamp(v, 0.0f, 1.0f) * hidden;
  // Canvas units to the content's own anchored units.
  Vector2 parentScale = c->transform()->parent()
                            ? RectTransform::Ensure(c->transform()->parent()->gameObject())->CanvasScale()
                            : Vector2(1, 1);
  // A parent scaled to zero would otherwise cause a division by zero.
  float scale = parentScale[axis] != 0 ? parentScale[axis] : 1.0f;
  Vector2 ap = c->anchoredPosition();
  ap[axis] += (wantMin - cMin) / scale;
  c->SetAnchoredPosition(ap);
  if (notify && normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v, true); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v, true); }
// Each axis notifies for itself, so one call can raise the event twice, the first time with only x
// moved.
void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalized(0, v.x, true);
  SetNormalized(1, v.y, true);
}

void ScrollRect::Clamp() {
  for (int axis = 0; axis < 2; ++axis) {
    float n = Normalized(axis);
    // Silent, because OnDrag raises the event itself once both axes are settled.
    if (n < 0 || n > 1) SetNormalized(axis, std::clamp(n, 0.0f, 1.0f), false);
  }
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (auto* c = content.get()) dragStartContent_ = c->anchoredPosition();
  // From where the finger went down, so the content stays under it.
  dragStartPointer_ = e.pressPosition;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 before = normalizedPosition();
  Vector2 parentScale = c->transform()->parent()
                            ? RectTransform::Ensure(c->transform()->parent()->gameObject())->CanvasScale()
                            : Vector2(1, 1);
  // The whole way since the press, not the step since the last event, so clamped or rounded moves
  // do not add up and the content returns when the finger does.
  Vector2 deltaCanvas = c->ScreenToCanvas(e.position) - c->ScreenToCanvas(dragStartPointer_);
  // Content that fits the viewport on an axis does not move along it.
  Rect cr = c->CanvasRect(), vr = view()->CanvasRect();
  Vector2 ap = c->anchoredPosition();
  if (horizontal && parentScale.x != 0 && cr.width > vr.width)
    ap.x = dragStartContent_.x + deltaCanvas.x / parentScale.x;
  if (vertical && parentScale.y != 0 && cr.height > vr.height)
    ap.y = dragStartContent_.y + deltaCanvas.y / parentScale.y;
  c->SetAnchoredPosition(ap);
  Clamp();
  // Compared after clamping, so pulling further at an end raises nothing.
  if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine
