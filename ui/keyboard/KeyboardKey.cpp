/*
 * Lets the base button handle the press first, then types only if the key is interactable and its
 * keyboard still exists.
 */
#include "ui/keyboard/KeyboardKey.h"

#include "ui/keyboard/OnScreenKeyboard.h"

void KeyboardKey::OnPointerDown(const engine::PointerEventData& data) {
  engine::Button::OnPointerDown(data);
  if (!IsInteractable()) return;
  if (OnScreenKeyboard* k = keyboard.get()) k->Press(character);
}
