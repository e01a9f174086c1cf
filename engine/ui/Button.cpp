/*
 * Turns a pointer click into the onClick event, provided the button is active, enabled and
 * interactable at that moment.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

Text* Button::label() const { return gameObject()->GetComponentInChildren<Text>(true); }

}  // namespace engine
