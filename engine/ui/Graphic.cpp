/*
 * Ties a graphic to its object's rect, which is ensured on demand, and by default counts a point
 * inside that rect as a hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Ensure(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 canvasPoint) const { return rectTransform()->CanvasRect().Contains(canvasPoint); }

}  // namespace engine
