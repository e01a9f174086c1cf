/*
 * Copies the parent rectangle's width and height into this object's scale every frame, then
 * centres it. Start finds the rectangles; if the parent has none, Update does nothing.
 */
#include "ui/shell/QuadScalerRelativeToAnchors.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/graphics/LayerMask.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/RectTransform.h"

void QuadScalerRelativeToAnchors::Start() {
  _myRectTransform = engine::RectTransform::Ensure(gameObject());
  auto* parent = transform()->parent();
  _parentRectTransf = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  _mySpriteRenderer = gameObject()->GetComponent<engine::Renderer>();
}

void QuadScalerRelativeToAnchors::Update() {
  if (!_myRectTransform || !_parentRectTransf) return;
  const auto rect = _parentRectTransf->rect();
  const float w = rect.width, h = rect.height;
  if (std::isnan(w) || std::isnan(h)) return;
  // The quad is one unit square: its size is its scale.
  const float sx = 1, sy = 1;
  const int uiLayer = engine::LayerMask::NameToLayer("UI");
  if (uiLayer >= 0) gameObject()->layer = uiLayer;
  // A width of 1080 gives a scale of 1080. The lower limit keeps an empty parent from producing
  // zero, by which the last line would divide.
  const float scaleX = std::max(w / std::max(sx, 0.0001f), 0.0001f);
  const float scaleY = std::max(h / std::max(sy, 0.0001f), 0.0001f);
  transform()->SetLocalScale({scaleX, scaleY, 1});
  // Kept aside so that the depth is the same after the anchored position is set.
  const float z = transform()->localPosition().z;
  _myRectTransform->SetAnchoredPosition({0, 0});
  const auto p = transform()->localPosition();
  transform()->SetLocalPosition({p.x, p.y, z});
  _myRectTransform->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // The scale already carries the size, so the rectangle shrinks to match: 1080 / 1080 leaves 1
  // unit.
  _myRectTransform->SetSizeDelta({std::max(w / scaleX, 0.0001f), std::max(h / scaleY, 0.0001f)});
}
