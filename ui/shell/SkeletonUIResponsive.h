#pragma once
#include "engine/core/MonoBehaviour.h"

// Scales a skeletal animation on a screen to the screen's size.
class SkeletonUIResponsive : public engine::MonoBehaviour {
 public:
  float screenWidth = 1080;
  float screenHeight = 1920;
  float maxScale = 2;
  float minScale = 0.5f;
  float scaleOffset = 0.3f;

  void Start() override;
  // The scale for a screen of that size.
  float ScaleFor(float width, float height) const;
};
