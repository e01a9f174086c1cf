#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class OnScreenKeyboard;

// One key of the on-screen keyboard. It types its character the moment it is
// pressed, as a physical key does, so a child sees the letter judged without
// waiting for the finger to lift.
class KeyboardKey : public engine::Button {
 public:
  std::string character;  // what it types: "a", " ", "'"
  engine::Ref<OnScreenKeyboard> keyboard;

  void OnPointerDown(const engine::PointerEventData& data) override;
};
