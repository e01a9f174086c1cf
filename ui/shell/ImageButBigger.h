#pragma once
#include "engine/core/MonoBehaviour.h"

class MenuManager;

// The spinner's enlarged result, a button named "Spin Result": pressing it
// loads the race (or the boss fight) through the menu scene manager.
class ImageButBigger : public engine::MonoBehaviour {
 public:
  MenuManager* menuManager = nullptr;
  void ResetMe();
};
