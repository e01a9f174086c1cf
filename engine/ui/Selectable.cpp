/*
 * Turns pointer events, the interactable check and the event system's selection into one state,
 * which picks the tint. Only the pressed and hovered flags are kept here; the state is worked out
 * on each call, and which control is selected is known to the event system alone.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  RectTransform::Ensure(gameObject());
  // A target assigned before Awake is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  pressed_ = false;
  hovered_ = false;
}

void Selectable::OnDisable() {
  pressed_ = false;
  hovered_ = false;
  // Gives up the selection only if this object holds it, so disabling one control does not
  // deselect another.
  if (auto* es = EventSystem::existing(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

bool Selectable::IsSelected() const {
  auto* es = EventSystem::existing();
  return es && es->currentSelectedGameObject() == gameObject();
}

// The order of the tests is the priority. A press also selects the control, so it shows Pressed
// while held and Selected after release, even with the pointer still over it.
SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (IsSelected()) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  float m = colors.colorMultiplier;
  // Alpha is multiplied too: a multiplier of 0.5 turns the default disabled alpha of 0.5 into
  // 0.25. Nothing is clamped, so a large multiplier can exceed 1.
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::Select() {
  if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

RectTransform* Selectable::rectTransform() const { return RectTransform::Ensure(gameObject()); }

Graphic* Selectable::graphic() const { return targetGraphic ? targetGraphic.get() : GetComponent<Graphic>(); }

void Selectable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { hovered_ = false; }

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  Select();
}

// Clears the flag without asking IsInteractable, so a control switched off while held does not
// stay pressed.
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

}  // namespace engine
