#pragma once
#include "engine/core/MonoBehaviour.h"

namespace engine {
class RectTransform;
class Renderer;
}  // namespace engine

// Makes a flat renderer (a quad of unit size) fill its parent's UI
// rectangle, every frame.
class QuadScalerRelativeToAnchors : public engine::MonoBehaviour {
 public:
  engine::RectTransform* _myRectTransform = nullptr;
  engine::RectTransform* _parentRectTransf = nullptr;
  engine::Renderer* _mySpriteRenderer = nullptr;

  void Start() override;
  void Update() override;
};
