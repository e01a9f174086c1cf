/*
 * Keeps an on/off state, its checkmark and its place in a group in step. A change of state goes
 * through Set, which lets an active group correct the new value before the checkmark is redrawn
 * and listeners are told. OnEnable and OnDisable add the toggle to the group's list and take it
 * out again, so a disabled toggle has no say in the group.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  bool before = isOn_;
  isOn_ = on;
  ToggleGroup* g = group_.get();
  // isOn_ is stored before this because the group reads it. Pressing the only lit toggle sets it
  // false, AnyTogglesOn finds none, it goes back to true, equals before, and no event fires.
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // The last toggle on in a group that must keep one stays on.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  ShowCheckmark();
  if (notify && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowCheckmark() {
  if (auto* c = checkmark.get()) c->alphaMultiplier = isOn_ ? 1.0f : 0.0f;
}

void Toggle::SetGroup(ToggleGroup* g) {
  ToggleGroup* old = group_.get();
  if (old && old != g) old->UnregisterToggle(this);
  group_ = g;
  if (g && isActiveAndEnabled()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckmark();
  if (auto* g = group_.get()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
}

void Toggle::OnDisable() {
  if (auto* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  Set(!isOn_, true);
}

Text* Toggle::label() const { return gameObject()->GetComponentInChildren<Text>(true); }

}  // namespace engine
