#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A whole texture (a downloaded picture, a video frame) tinted with a colour.
// The texture is named by the id the renderer knows it by.
class RawImage : public Graphic {
 public:
  std::string texture;
  // The part of the texture shown, in texture coordinates 0..1.
  Rect uvRect{0, 0, 1, 1};
  // The texture's pixel size when known (for SetNativeSize).
  Vector2 textureSize{0, 0};

  bool SetNativeSize();
  Vector2 PreferredSize() const override;
};

}  // namespace engine
