#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

class Graphic;
class Text;

// An on/off control (a check box, a tab). In a group, turning one on turns
// the others off.
class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  // The checkmark: shown while on.
  Ref<Graphic> checkmark;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData&) override;
  Text* label() const;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowCheckmark();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
