/*
 * Looks up the sprite's size by name in SpriteTable and uses it either to resize the rect or to
 * report a preferred size to layouts.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteTable.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  // NaN and infinities become 0, since clamping a NaN would leave it NaN.
  fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

bool Image::SetNativeSize() {
  auto size = SpriteTable::Size(sprite);
  if (!size) {
    if (!sprite.empty()) Log::Warning("Image " + gameObject()->name + ": no size known for sprite '" + sprite + "'");
    return false;
  }
  RectTransform* rt = rectTransform();
  // With both anchors equal the parent adds nothing, so the size delta is the whole size.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(*size);
  return true;
}

Vector2 Image::PreferredSize() const {
  if (type == ImageType::Sliced || type == ImageType::Tiled) return {-1, -1};
  auto size = SpriteTable::Size(sprite);
  return size ? *size : Vector2(-1, -1);
}

}  // namespace engine
