#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

// A push button: onClick is raised when a press and its release both land
// on it while it is interactable.
class Button : public Selectable {
 public:
  Event<> onClick;

  void OnPointerClick(const PointerEventData&) override;
  // The text child that labels it, if any.
  Text* label() const;
};

}  // namespace engine
