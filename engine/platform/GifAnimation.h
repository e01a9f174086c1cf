#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Image.h"

namespace engine::platform {

// The frames of an animated GIF as they are meant to be seen: each frame is
// the whole canvas after drawing that image over what the previous frames
// left (their disposal methods applied), with transparent pixels showing
// what lies under them.
struct GifAnimation {
  struct Frame {
    Image image;          // the full canvas, width x height
    double delaySeconds;  // how long it stays up: the file's hundredths, in seconds
  };

  int width = 0;
  int height = 0;
  std::vector<Frame> frames;
};

// GIF file bytes to frames, with giflib. nullopt, with a one-line reason in
// error (if given), for data that is not a GIF, is damaged or cut short
// inside an image, holds no image, or is over the size limits of Image.h. A
// file that ends cleanly after a whole image without its trailer still
// decodes.
std::optional<GifAnimation> DecodeGif(std::string_view bytes, std::string* error = nullptr);

}  // namespace engine::platform
