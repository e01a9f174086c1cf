#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite (by name) tinted with a colour. A filled image draws only the
// fraction fillAmount of itself (progress bars); preserveAspect keeps the
// sprite's proportions inside the rect.
class Image : public Graphic {
 public:
  std::string sprite;  // empty: a plain rectangle of the colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: from the left / bottom
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  // Sizes the rect to the sprite's pixel size (SpriteTable); false when the
  // sprite's size is unknown.
  bool SetNativeSize();
  Vector2 PreferredSize() const override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
