#pragma once
#include "engine/core/MonoBehaviour.h"

// The splash scene's script: drops the menu scene's long-lived objects so
// that the menu builds them afresh, then loads "Menu" after a second.
class tomain : public engine::MonoBehaviour {
 public:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine ToMenu();
};
