/*
 * Holds a number within a range and shows it through the anchors of the fill and the handle. A
 * pointer position becomes a fraction of the track, then a value, and ends in Set, which clamps,
 * stores, redraws and notifies in that order. OnEnable is the one place that changes the value
 * without going through Set.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const {
  if (!std::isfinite(v)) v = min_;
  // The ends may be given in either order; std::clamp requires the low one first. A value that is
  // not finite has already become the minimum.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
  // Set does nothing when the value stays the same, yet its fraction may have changed: 5 in 0..10
  // sits at 0.5, but at 0.25 once the maximum is 20.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  float c = Clamp(v);
  if (c == value_) return;
  value_ = c;
  // Redrawn before the event, so a listener finds the fill and handle already in place.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A range given backwards still works: 7.5 from 10 down to
  // 0 is -2.5 / -10 = 0.25.
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the stored value into range without raising the event.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  if (auto* fill = fillRect.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    // A reversed fill grows from the high end: 0.25 from right to left spans the anchors 0.75 to
    // 1.
    if (reversed) mn[axis] = 1 - n;
    else mx[axis] = n;
    fill->SetAnchors(mn, mx);
  }
  if (auto* handle = handleRect.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    // Both anchors meet at one point along the track, so the handle moves without stretching;
    // across the track they span the whole parent.
    mn[axis] = mx[axis] = reversed ? 1 - n : n;
    handle->SetAnchors(mn, mx);
  }
}

void Slider::FollowPointer(const PointerEventData& e) {
  if (!IsInteractable()) return;
  // The area the handle or fill moves in; the slider itself without them.
  RectTransform* area = rectTransform();
  // The anchors are fractions of the parent's rect, so the pointer must be measured against that
  // same parent. The handle's parent goes before the fill's.
  if (auto* h = handleRect.get(); h && h->transform()->parent()) {
    if (auto* p = h->transform()->parent()->gameObject()->GetComponent<RectTransform>()) area = p;
  } else if (auto* f = fillRect.get(); f && f->transform()->parent()) {
    if (auto* p = f->transform()->parent()->gameObject()->GetComponent<RectTransform>()) area = p;
  }
  Rect r = area->CanvasRect();
  Vector2 p = area->ScreenToCanvas(e.position);
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  float length = vertical ? r.height : r.width;
  if (length <= 0) return;
  float n = vertical ? (p.y - r.y) / length : (p.x - r.x) / length;
  n = std::clamp(n, 0.0f, 1.0f);
  // From right to left, a pointer 30 units into a track of 120 gives 0.25, which is flipped to
  // 0.75.
  SetNormalizedValue(reversed ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The base call may have refused the press without saying so, hence FollowPointer makes its own
  // interactable check.
  FollowPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) { FollowPointer(e); }

}  // namespace engine
