#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

// Some time after being enabled, shows (or hides) another object.
class TimeEnable : public engine::MonoBehaviour {
 public:
  bool SetEnable = true;
  engine::GameObject* enableNext = nullptr;
  float time = 0;

  void OnEnable() override;

 private:
  engine::Routine Later();
};
