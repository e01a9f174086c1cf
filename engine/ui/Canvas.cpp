/*
 * Works out how a canvas relates to the screen and to the canvases above it. Scale comes from the
 * topmost canvas, while sort order is inherited step by step until a canvas sets its own. Nothing
 * is cached, so changes to the screen or the hierarchy show at the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
  // Any UI needs the pointer routed to it.
  EventSystem::current();
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // Starts with itself, so a canvas with none above it is its own root; the walk goes on to the
  // top, and the outermost canvas wins.
  Canvas* found = const_cast<Canvas*>(this);
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  }
  return found;
}

float Canvas::scaleFactor() const {
  // The root passes this test itself, so the recursion ends after one step.
  if (!isRootCanvas()) return rootCanvas()->scaleFactor();
  if (renderMode == RenderMode::WorldSpace) return 1.0f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  if (sw <= 0 || sh <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // Mixing in log space keeps a 2× wider and 2× taller screen symmetric.
  float logW = std::log2(sw / referenceResolution.x);
  float logH = std::log2(sh / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For a 2160 × 1920 screen and the default reference, logW is 1 and logH is 0: matching the
  // width gives 2, the height 1, and halfway about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::size() const {
  auto* rt = rectTransform();
  if (!isRootCanvas()) {
    if (!rt) return {0, 0};
    Rect r = rt->rect();
    return {r.width, r.height};
  }
  // A world-space canvas is as big as its own rect says.
  if (renderMode == RenderMode::WorldSpace) return rt ? rt->sizeDelta() : Vector2(0, 0);
  // The fallbacks in scaleFactor keep this above zero. At scale 2, a 2160 × 1920 screen is 1080 ×
  // 960 units.
  float sf = scaleFactor();
  return {static_cast<float>(Screen::width()) / sf, static_cast<float>(Screen::height()) / sf};
}

int Canvas::effectiveSortingOrder() const {
  if (isRootCanvas() || overrideSorting) return sortingOrder;
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    // Asks the nearest canvas above, which may in turn defer to its own parent.
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c->effectiveSortingOrder();
  }
  return sortingOrder;
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

}  // namespace engine
