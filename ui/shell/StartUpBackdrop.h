#pragma once
#include "engine/core/Math.h"
#include "engine/core/MonoBehaviour.h"

// The start-up's one colour: the splash and the loading screen fill the
// frame with it and, while either shows, the window's bars take it too, so
// from the first frame to the menu the window never changes colour (the
// engine clears an empty frame in the same deep blue).
class StartUpBackdrop : public engine::MonoBehaviour {
 public:
  static constexpr engine::Color kColour{0.1f, 0.12f, 0.2f, 1};

  void OnEnable() override;
  void OnDisable() override;
};
