#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

// Silences the scene's background sound (the object tagged "sound") for as
// long as the scene lasts.
class soundenable : public engine::MonoBehaviour {
 public:
  engine::GameObject* sound = nullptr;

  void OnEnable() override;
  void Start() override;
};
