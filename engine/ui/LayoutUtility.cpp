/*
 * Answers size queries by falling through sources: the first active LayoutElement, then the first
 * active LayoutGroup, then, for the preferred size only, the graphics. A group computes its answer
 * from its own children, so a query can descend through nested groups. Nothing is cached, so each
 * call computes afresh.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
const LayoutElement* Element(const RectTransform* rt) {
  for (auto* e : rt->gameObject()->GetComponents<LayoutElement>()) {
    if (e->isActiveAndEnabled()) return e;
  }
  return nullptr;
}

const LayoutGroup* Group(const RectTransform* rt) {
  for (auto* g : rt->gameObject()->GetComponents<LayoutGroup>()) {
    if (g->isActiveAndEnabled()) return g;
  }
  return nullptr;
}

float GraphicPreferred(const RectTransform* rt, int axis) {
  // Stays -1 when no active graphic reports a size; the caller's max with the minimum then hides
  // it.
  float best = -1;
  for (auto* g : rt->gameObject()->GetComponents<Graphic>()) {
    if (g->isActiveAndEnabled()) best = std::max(best, g->PreferredSize()[axis]);
  }
  return best;
}
}  // namespace

bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
  if (!rt->gameObject()->activeInHierarchy()) return true;
  const LayoutElement* e = Element(rt);
  return e && e->ignoreLayout;
}

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
  if (const LayoutElement* e = Element(rt)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    // Each value falls through on its own, so an element can set the width and leave the height to
    // the content.
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = Group(rt)) return g->CalculateLayout(axis).min;
  return 0;
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
  // The minimum is a floor for every source below: minimum 50 with preferred 30 gives 50.
  float min = GetMinSize(rt, axis);
  if (const LayoutElement* e = Element(rt)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return std::max(min, v);
  }
  if (const LayoutGroup* g = Group(rt)) return std::max(min, g->CalculateLayout(axis).preferred);
  return std::max(min, GraphicPreferred(rt, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
  if (const LayoutElement* e = Element(rt)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = Group(rt)) return g->CalculateLayout(axis).flexible;
  return 0;
}

}  // namespace engine
