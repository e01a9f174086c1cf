#pragma once
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/platform/Image.h"

namespace engine {
class RawImage;
}

// An animated GIF played on a raw image. Each decoded frame becomes a
// texture named "<object>/gif/<n>" whose pixels are kept in frameImages for
// the renderer.
class GifUITexture : public engine::MonoBehaviour {
 public:
  engine::RawImage* uITexture = nullptr;
  bool isLoop = true;
  bool loadOnStart = false;
  std::string gif;  // the GIF file's bytes
  std::vector<std::string> mFrames;
  std::vector<float> mFrameDelay;
  std::vector<engine::platform::Image> frameImages;
  int mCurFrame = 0;
  float mTime = 0;
  bool isLoaded = false;
  bool playing = false;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void LoadGif();
  void GoReverse();
  void Clear();

 private:
  engine::Routine Decode();
  void Show(int frame);
  int loadGeneration_ = 0;
};
