#pragma once
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

namespace engine {

class GameObject;

// What the event system tells a control about the pointer. Positions are
// screen pixels (origin bottom left).
struct PointerEventData {
  Vector2 position{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 delta{0, 0};  // since the last drag event
  GameObject* hitObject = nullptr;  // the graphic's object under the pointer
  bool eligibleForClick = false;
  bool dragging = false;
};

// A component that takes pointer events. The event system sends a press to
// the first handler at or above the topmost graphic under the pointer; a
// click is a press and a release on the same handler.
class PointerHandler : public MonoBehaviour {
 public:
  // Takes presses, releases and clicks.
  virtual bool HandlesPress() const { return false; }
  // Takes drags (scroll lists, sliders).
  virtual bool HandlesDrag() const { return false; }

  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
