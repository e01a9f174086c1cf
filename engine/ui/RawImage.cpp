/*
 * Derives its size from the texture's pixels times the uv part shown: 200 by 100 with a uv width
 * of 0.5 gives 100 by 100.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

bool RawImage::SetNativeSize() {
  if (textureSize.x <= 0 || textureSize.y <= 0) return false;
  RectTransform* rt = rectTransform();
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({textureSize.x * uvRect.width, textureSize.y * uvRect.height});
  return true;
}

Vector2 RawImage::PreferredSize() const {
  if (textureSize.x <= 0 || textureSize.y <= 0) return {-1, -1};
  return {textureSize.x * uvRect.width, textureSize.y * uvRect.height};
}

}  // namespace engine
