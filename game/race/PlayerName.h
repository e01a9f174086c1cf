#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}

// The player's own name over its bear: the saved username, or "You".
class PlayerName : public engine::MonoBehaviour {
 public:
  engine::Text* text = nullptr;  // this object's text when unset

  void Start() override;
};
