/*
 * Flattens the object tree into a list of graphics in drawing order. Visit walks depth first and
 * carries the state inherited from above (canvas, sort order, alpha, raycast flag, clip) in a
 * Context passed by value, so a change made for one object reaches its descendants but not its
 * siblings. Build then sorts the result by sort order.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Context {
  Canvas* root = nullptr;
  int sortingOrder = 0;
  float alpha = 1;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;
};

// Disjoint rects give a zero size, not a negative one. {0,0,100,100} with {50,50,100,100} gives
// {50,50,50,50}.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Visit(GameObject* go, Context ctx, std::vector<UiDrawItem>& out) {
  if (!go->activeSelf() || go->destroyPending()) return;
  if (auto* canvas = go->GetComponent<Canvas>()) {
    // A switched-off canvas hides everything on it.
    if (!canvas->enabled()) return;
    // The outermost canvas stays the root; a nested one can change only the sort order.
    if (!ctx.root) {
      ctx.root = canvas;
      ctx.sortingOrder = canvas->sortingOrder;
    } else if (canvas->overrideSorting) {
      ctx.sortingOrder = canvas->sortingOrder;
    }
  }
  if (ctx.root) {
    for (auto* g : go->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (g->ignoreParentGroups) {
        ctx.alpha = 1;
        ctx.blocksRaycasts = true;
      }
      ctx.alpha *= g->alpha;
      ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
    }
    for (auto* g : go->GetComponents<Graphic>()) {
      if (!g->enabled() || g->destroyPending()) continue;
      out.push_back({g, ctx.root, ctx.sortingOrder, ctx.alpha, ctx.blocksRaycasts, ctx.clipped, ctx.clip});
    }
    // Masks come after the object's own graphics were added, so a mask clips its descendants and
    // not its own object.
    for (auto* m : go->GetComponents<RectMask2D>()) {
      if (!m->enabled()) continue;
      Rect r = RectTransform::Ensure(go)->CanvasRect();
      ctx.clip = ctx.clipped ? Intersect(ctx.clip, r) : r;
      ctx.clipped = true;
    }
  }
  auto children = go->transform()->children();
  for (Transform* c : children) Visit(c->gameObject(), ctx, out);
}

}  // namespace

std::vector<UiDrawItem> UiDrawList::Build(const World& world) {
  std::vector<UiDrawItem> out;
  for (GameObject* root : world.RootObjects()) Visit(root, Context{}, out);
  // The sort must be stable: items of equal sort order keep the hierarchy order of the walk.
  std::stable_sort(out.begin(), out.end(),
                   [](const UiDrawItem& a, const UiDrawItem& b) { return a.sortingOrder < b.sortingOrder; });
  return out;
}

}  // namespace engine
