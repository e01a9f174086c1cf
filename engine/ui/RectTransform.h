#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class GameObject;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

// The layout box of a UI object, kept next to its Transform: the Transform
// gives the parent, the children and the sibling order (later siblings are
// drawn on top), this gives the rectangle. Units are canvas units (the
// 1080 × 1920 reference layout), y up, origin at the canvas's bottom left.
//
// The anchored position is the truth; the Transform's local position (the
// pivot's offset from the parent's pivot, as on the phones) follows it, and a
// tween or shake that moves the Transform's local position moves the rect too.
class RectTransform : public Component {
 public:
  // The RectTransform of an object, added when missing.
  static RectTransform* Ensure(GameObject* go);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Edges relative to the anchors (stretching layouts).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Fills the parent: anchors 0..1, no offsets.
  void Stretch();
  // Sets the rect's size on one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // The rect in this object's own units, relative to its pivot.
  Rect rect() const;
  // The rect in canvas units (axis-aligned; rotation is not applied).
  Rect CanvasRect() const;
  // The rect in screen pixels (origin bottom left).
  Rect ScreenRect() const;
  // Size of one of this object's own units in canvas units (the product of
  // the local scales up to the canvas).
  Vector2 CanvasScale() const;
  // The nearest canvas at or above this object.
  Canvas* canvas() const;
  // The canvas at the top of this object's UI tree (gives the screen scale).
  Canvas* rootCanvas() const;
  // Screen pixels to canvas units of this object's root canvas.
  Vector2 ScreenToCanvas(Vector2 screen) const;

 private:
  struct Map {
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    Vector2 Apply(Vector2 p) const { return offset + scale * p; }
  };
  RectTransform* parentRect() const;
  bool IsCanvasRoot() const;
  Vector2 size() const;
  Vector2 AnchorReference() const;
  void Pull() const;
  void Push() const;
  Map LocalToCanvas() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{0, 0};
  // The local position last written to the Transform; a different value
  // there means something else moved the object.
  mutable Vector2 pushed_{0, 0};
  mutable bool hasPushed_ = false;
};

}  // namespace engine
