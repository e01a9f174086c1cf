#pragma once
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {

class Canvas;
class RectTransform;

// Something a canvas draws: a colour over its rect. Graphics are what the
// pointer hits; a graphic with raycastTarget set blocks whatever is drawn
// below it, and the press goes to the control it belongs to (itself or a
// parent). Everything here is plain data the renderer reads.
class Graphic : public MonoBehaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Alpha a control fades this graphic with, multiplied into color.a when
  // drawn (a toggle hides its checkmark this way).
  float alphaMultiplier = 1;

  void Awake() override;

  RectTransform* rectTransform() const;
  // The nearest canvas above, or null when the graphic is not on one.
  Canvas* canvas() const;
  // Whether a point in canvas units hits this graphic.
  virtual bool Raycast(Vector2 canvasPoint) const;
  // The size this graphic would like in a layout, per axis; negative when it
  // has no opinion.
  virtual Vector2 PreferredSize() const { return {-1, -1}; }
};

}  // namespace engine
