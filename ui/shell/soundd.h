#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class GameObject;
}

// Stops the scene's background sound (the object tagged "sound") while a
// video plays, and plays it again on back or skip.
class soundd : public engine::MonoBehaviour {
 public:
  engine::GameObject* sound_source = nullptr;
  engine::GameObject* videobtn = nullptr;
  engine::GameObject* backbtn = nullptr;
  engine::GameObject* skipbtn = nullptr;

  void OnEnable() override;
  void Start() override;
  void soundon();
  void soundoff();
};
