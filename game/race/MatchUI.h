#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class Text;
}

// The round counter: "1/4" .. "4/4", or "1/1" for the warm-up.
class MatchUI : public engine::MonoBehaviour {
 public:
  engine::Text* text = nullptr;  // this object's text when unset

  void OnEnable() override;
};
