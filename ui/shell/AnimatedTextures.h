#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/platform/Image.h"

// An animated GIF from the packed files, always looping, on the object's
// renderer's material. Frames are textures named "<Filename>/<n>".
class AnimatedTextures : public engine::MonoBehaviour {
 public:
  std::string Filename;
  std::vector<std::string> mFrames;
  std::vector<float> mFrameDelay;
  std::vector<engine::platform::Image> frameImages;
  int mCurFrame = 0;
  float mTime = 0;

  void Start() override;
  void Update() override;

 private:
  void Show();
};
