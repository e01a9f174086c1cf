/*
 * Converts anchors, pivot, size delta and anchored position into the Transform's local position,
 * and maps rects on to canvas and screen. The Transform can also be moved directly, so setters go
 * through Pull, change, Push: Pull takes in an outside move under the old values, and Push writes
 * the new position. Sizes are not stored but computed up the parent chain, ending at the root
 * canvas, which supplies its own size and is never pulled or pushed.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::Ensure(GameObject* go) {
  if (auto* r = go->GetComponent<RectTransform>()) return r;
  return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::IsCanvasRoot() const {
  auto* c = gameObject()->GetComponent<Canvas>();
  return c && c->isRootCanvas();
}

Vector2 RectTransform::size() const {
  if (IsCanvasRoot()) return gameObject()->GetComponent<Canvas>()->size();
  RectTransform* parent = parentRect();
  Vector2 parentSize = parent ? parent->size() : Vector2(0, 0);
  // Parent width 200, anchors 0.25 to 0.75 and delta 10 give 200 * 0.5 + 10 = 110.
  return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* parent = parentRect();
  if (!parent) return {0, 0};
  Vector2 ps = parent->size();
  Vector2 parentMin = -parent->pivot_ * ps;
  // The point in the parent's local space that anchoredPosition counts from. Parent width 200 with
  // pivot 0.5 starts at -100; full stretch with an own pivot of 0.5 adds 100, giving 0.
  return parentMin + (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_) * ps;
}

void RectTransform::Pull() const {
  if (IsCanvasRoot()) return;
  Vector3 lp = transform()->localPosition();
  // A position differing from the last pushed one was set from outside. Before the first push, a
  // nonzero position counts as such.
  bool moved = hasPushed_ ? (lp.x != pushed_.x || lp.y != pushed_.y) : (lp.x != 0 || lp.y != 0);
  // With reference 50, an outside move to x 80 makes the anchored position 30.
  if (moved) anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference();
  // Pushed even when nothing moved, since a resized parent shifts the reference while the anchored
  // position stays.
  Push();
}

void RectTransform::Push() const {
  if (IsCanvasRoot()) return;
  Vector2 p = AnchorReference() + anchoredPosition_;
  Vector3 lp = transform()->localPosition();
  if (lp.x != p.x || lp.y != p.y) transform()->SetLocalPosition({p.x, p.y, lp.z});
  pushed_ = p;
  hasPushed_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
  Pull();
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  Pull();
  anchorMin_ = v;
  Push();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Pull();
  anchorMax_ = v;
  Push();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Pull();
  anchorMin_ = min;
  anchorMax_ = max;
  Push();
}

void RectTransform::SetPivot(Vector2 v) {
  Pull();
  pivot_ = v;
  Push();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Pull();
  sizeDelta_ = v;
  Push();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  Pull();
  anchoredPosition_ = v;
  Push();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - offsetMin();
  // The opposite edge stays put. Moving the left edge by 10 with pivot 0.5 shrinks the width by 10
  // and shifts the position by 5, so the right edge moves 5 - 5 = 0.
  sizeDelta_ -= offset;
  SetAnchoredPosition(anchoredPosition_ + offset * (Vector2(1, 1) - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  SetAnchoredPosition(anchoredPosition_ + offset * pivot_);
}

void RectTransform::Stretch() {
  Pull();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0};
  Push();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float s) {
  int i = static_cast<int>(axis);
  RectTransform* parent = parentRect();
  Vector2 parentSize = parent ? parent->size() : Vector2(0, 0);
  Vector2 d = sizeDelta_;
  // The inverse of size(): 150 wanted in a parent of 200 with full stretch gives a delta of -50.
  d[i] = s - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(d);
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

RectTransform::Map RectTransform::LocalToCanvas() const {
  // Canvas space starts at the root's bottom left corner, so the root's pivot lies at pivot times
  // size.
  if (IsCanvasRoot()) return {pivot_ * size(), {1, 1}};
  RectTransform* parent = parentRect();
  Map pm = parent ? parent->LocalToCanvas() : Map{};
  // Picks up outside moves before the position is read.
  Pull();
  Vector2 p = AnchorReference() + anchoredPosition_;
  Vector3 sc = transform()->localScale();
  return {pm.Apply(p), pm.scale * Vector2(sc.x, sc.y)};
}

Rect RectTransform::CanvasRect() const {
  Map m = LocalToCanvas();
  Rect r = rect();
  Vector2 a = m.Apply({r.x, r.y});
  Vector2 b = m.Apply({r.x + r.width, r.y + r.height});
  // A negative scale swaps the corners; sorting them keeps width and height from going negative.
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

Rect RectTransform::ScreenRect() const {
  Canvas* rc = rootCanvas();
  float sf = rc ? rc->scaleFactor() : 1.0f;
  Rect r = CanvasRect();
  return {r.x * sf, r.y * sf, r.width * sf, r.height * sf};
}

Vector2 RectTransform::CanvasScale() const { return LocalToCanvas().scale; }

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (Transform* t = transform(); t; t = t->parent()) {
    // Overwritten on the way up, so the topmost canvas is returned.
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  }
  return found;
}

Vector2 RectTransform::ScreenToCanvas(Vector2 screen) const {
  Canvas* rc = rootCanvas();
  float sf = rc ? rc->scaleFactor() : 1.0f;
  // A scale factor of 0 would divide by zero, so the point is returned unscaled.
  return sf > 0 ? screen / sf : screen;
}

}  // namespace engine
