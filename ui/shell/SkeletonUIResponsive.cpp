/*
 * Works out one uniform scale from the screen's size, once at start, and centres the object on its
 * anchor.
 */
#include "ui/shell/SkeletonUIResponsive.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"

float SkeletonUIResponsive::ScaleFor(float width, float height) const {
  // A screen narrower than the reference shape fits its width, else its height.
  const float factor = width / height < screenWidth / screenHeight ? width / screenWidth : height / screenHeight;
  // A 540 × 1200 screen is narrower than the reference, so 540 / 1080 + 0.3 gives 0.8; 2160 × 3840
  // gives 2.3, held to 2.
  return std::clamp(factor + scaleOffset, minScale, maxScale);
}

void SkeletonUIResponsive::Start() {
  const float scale =
      ScaleFor(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  transform()->SetLocalScale({scale, scale, 1});
  engine::RectTransform::Ensure(gameObject())->SetAnchoredPosition({0, 0});
}
