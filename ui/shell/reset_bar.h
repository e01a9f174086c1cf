#pragma once
#include "engine/core/MonoBehaviour.h"

// The reset scene's script, between a race series and the menu: drops the
// player and content managers so the menu brings fresh ones, loads "Menu"
// after a second and marks the warm-up as done on the new player manager as
// soon as that manager exists.
class reset_bar : public engine::MonoBehaviour {
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine ToMenu();
  bool marked_ = false;
};
