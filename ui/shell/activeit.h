#pragma once
#include "engine/core/MonoBehaviour.h"

// A button that only works in the menu scene.
class activeit : public engine::MonoBehaviour {
 public:
  void Start() override;
  void Update() override;
  void checkscene();

 private:
  engine::Routine Recheck();
};
