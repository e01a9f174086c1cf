#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class GameObject;
class Graphic;
class Selectable;
class World;

struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
};

// Routes the pointer to the UI, once a frame before the components' Update,
// so that a button's onClick runs in the frame of the release. A press goes
// to the topmost graphic under the pointer that takes raycasts (in drawing
// order, see UiDrawList), and from it to the first handler at or above it;
// a graphic drawn above a control covers it. A click is a press and a
// release on the same handler, so a tap that opens a popup does not also
// press the popup's button. The Escape key released is the platform's back
// action. There is one per World, made with the first canvas.
class EventSystem {
 public:
  // The current World's, made (and hooked into its frames) on first use.
  static EventSystem* current();
  // The current World's if it has one; never makes one.
  static EventSystem* existing();

  // Raised when the back action fires (Escape released; Android's back key).
  static Event<>& backAction();

  // Drags start once the pointer has moved this far (screen pixels).
  float pixelDragThreshold = 10;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // Whether the pointer is over a graphic that takes raycasts.
  bool IsPointerOverGameObject() const;

  // Graphics under a screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
  GameObject* RaycastTop(Vector2 screenPosition) const;
  // The first active handler at or above an object (press or drag handlers).
  static PointerHandler* HandlerFor(GameObject* go, bool drag = false);

  // What a script's `click NAME` would press: the control whose object is
  // named NAME, or else whose label text is NAME. On success target is set
  // and screenPosition is its centre; otherwise problem says why not
  // (hidden, not interactable, covered, not found).
  struct ClickTarget {
    PointerHandler* target = nullptr;
    Vector2 screenPosition{0, 0};
    std::string problem;
  };
  static ClickTarget FindClickable(const std::string& name);
  // The same test for one control: set target when a tap on its centre
  // would press it.
  static ClickTarget CheckClickable(PointerHandler* handler);

  // One frame of pointer routing (the world's BeforeUpdate stage).
  void Process();

 private:
  explicit EventSystem(World& world) : world_(&world) {}

  World* world_;
  Ref<GameObject> selected_;
  Ref<PointerHandler> hovered_;
  Ref<PointerHandler> pressed_;
  Ref<PointerHandler> dragTarget_;
  bool pressActive_ = false;
  bool dragging_ = false;
  PointerEventData press_;
  Vector2 lastPosition_{0, 0};
  Vector2 lastPointer_{0, 0};  // where the pointer was last frame
  bool pointerSeen_ = false;
  bool selecting_ = false;
};

}  // namespace engine
