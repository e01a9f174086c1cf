#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint, SpriteSwap };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

struct SpriteState {
  std::string highlightedSprite;
  std::string pressedSprite;
  std::string selectedSprite;
  std::string disabledSprite;
};

// A control the player can press. A control that is not interactable (or
// sits under a canvas group that is not) still catches the pointer with its
// graphic, but does nothing.
class Selectable : public PointerHandler {
 public:
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  // The graphic tinted by state; the one on the same object when not set.
  Ref<Graphic> targetGraphic;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  bool IsHighlighted() const { return hovered_; }
  bool IsSelected() const;
  SelectionState currentSelectionState() const;
  // The tint of the target graphic in the current state (for drawing).
  Color CurrentTint() const;
  // Makes this the event system's selected control.
  void Select();
  RectTransform* rectTransform() const;
  Graphic* graphic() const;

  bool HandlesPress() const override { return true; }
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  // Selection (keyboard focus for input fields).
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

 protected:
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace engine
