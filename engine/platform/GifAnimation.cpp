/*
 * Decodes a GIF held in memory into full-canvas frames using giflib's record-by-record interface.
 * DecodeGif walks the records: a graphics control extension fills the pending control block, and
 * the next image record uses it up. Each image's indices go into a reusable raster, the Compositor
 * draws them over what earlier frames left, and a snapshot becomes the frame before the disposal
 * method changes the canvas. Records must be consumed to their last byte, because giflib reads the
 * next one from wherever the previous read stopped.
 */
#include "engine/platform/GifAnimation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace engine::platform {

namespace {

// All frames together: every frame is a full canvas, so a long animation on
// a big canvas adds up quickly.
constexpr std::int64_t kMaxTotalPixels = std::int64_t{64} * 1024 * 1024;

// The read cursor giflib carries in UserData. It borrows the caller's bytes, and position stays at
// or below size.
struct Source {
  const GifByteType* data;
  size_t size;
  size_t position = 0;
};

// giflib's read callback. Near the end it hands back fewer bytes than wanted, then 0, which giflib
// turns into a read failure; DecodeGif relies on that to recognise a missing trailer.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* src = static_cast<Source*>(gif->UserData);
  if (wanted <= 0) return 0;
  size_t n = std::min(static_cast<size_t>(wanted), src->size - src->position);
  std::memcpy(buffer, src->data + src->position, n);
  src->position += n;
  return static_cast<int>(n);
}

// Lets unique_ptr close the decoder on each early return. DGifCloseFile wants somewhere to put an
// error code, but nothing could act on it by then.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "unknown error";
}

// The state for an image without a control block: no delay, no disposal and no transparent index.
// NO_TRANSPARENT_COLOR is -1, which no pixel index equals.
GraphicsControlBlock NoControlBlock() {
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.UserInputFlag = false;
  gcb.DelayTime = 0;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  return gcb;
}

// Reads the pixel indices of the current image into raster (width x height,
// rows top to bottom), undoing the interlaced row order if the file uses it.
bool ReadRaster(GifFileType* gif, int width, int height, bool interlaced, std::vector<GifPixelType>& raster) {
  raster.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  auto row = [&](int y) { return raster.data() + static_cast<size_t>(y) * static_cast<size_t>(width); };
  if (!interlaced) {
    for (int y = 0; y < height; ++y) {
      if (DGifGetLine(gif, row(y), width) == GIF_ERROR) return false;
    }
    return true;
  }
  // Interlaced rows arrive in four passes. With height 10 the order is 0, 8, then 4, then 2, 6,
  // then 1, 3, 5, 7, 9, so each line is written straight to its final row.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) {
      if (DGifGetLine(gif, row(y), width) == GIF_ERROR) return false;
    }
  }
  return true;
}

// An image with no pixels still carries an (empty) block of compressed data.
bool SkipCompressedData(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block != nullptr) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// Holds the RGBA canvas that persists from one frame to the next. It starts fully transparent, and
// drawing, clearing and restoring all act on this one buffer.
class Compositor {
 public:
  Compositor(int width, int height) : width_(width), height_(height), canvas_(Bytes(width, height), 0) {}

  // Draws one image at (left, top), clipped to the canvas. Transparent
  // indices and indices past the colour table leave the canvas as it was.
  void Draw(const std::vector<GifPixelType>& raster, int left, int top, int w, int h, const ColorMapObject& colors,
            int transparent) {
    for (int y = 0; y < h; ++y) {
      const int cy = top + y;
      // GIF offsets are unsigned, so only the bottom and right edges need a check. Later rows lie
      // further down, so the loop can stop here.
      if (cy >= height_) break;
      for (int x = 0; x < w; ++x) {
        const int cx = left + x;
        if (cx >= width_) break;
        const int index = raster[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        // Skipping the pixel, rather than writing alpha 0, is what lets earlier frames show
        // through.
        if (index == transparent || index >= colors.ColorCount) continue;
        const GifColorType& c = colors.Colors[index];
        std::uint8_t* px = Pixel(cx, cy);
        px[0] = c.Red;
        px[1] = c.Green;
        px[2] = c.Blue;
        px[3] = 255;
      }
    }
  }

  // Back to transparent: what browsers do for "restore to background".
  void Clear(int left, int top, int w, int h) {
    // Clipped like Draw, since an image may reach past the canvas.
    for (int y = top; y < std::min(top + h, height_); ++y) {
      for (int x = left; x < std::min(left + w, width_); ++x) std::memset(Pixel(x, y), 0, 4);
    }
  }

  Image Snapshot() const { return Image{width_, height_, canvas_}; }
  const std::vector<std::uint8_t>& pixels() const { return canvas_; }
  void Restore(std::vector<std::uint8_t> pixels) { canvas_ = std::move(pixels); }

 private:
  static size_t Bytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }
  // Byte address of a pixel: on a canvas 10 wide, (2, 1) is at (1 * 10 + 2) * 4 = 48. Callers clip
  // first; there is no check here.
  std::uint8_t* Pixel(int x, int y) {
    return canvas_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> canvas_;
};

std::optional<GifAnimation> Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

}  // namespace

std::optional<GifAnimation> DecodeGif(std::string_view bytes, std::string* error) {
  if (bytes.empty()) return Fail(error, "no GIF data");
  // Declared before gif so that it is destroyed after it; the decoder keeps a pointer to this
  // object.
  Source source{reinterpret_cast<const GifByteType*>(bytes.data()), bytes.size()};
  int openError = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadFromMemory, &openError));
  if (!gif) return Fail(error, "not a GIF image (" + GifError(openError) + ")");

  const int width = gif->SWidth;
  const int height = gif->SHeight;
  if (width <= 0 || height <= 0) return Fail(error, "GIF canvas has no size");
  // Both limits matter: 8192 x 2048 is exactly the pixel limit and passes, while 8192 x 8192
  // passes the side check but has four times too many pixels. This runs before the canvas is
  // allocated.
  if (width > kMaxImageSide || height > kMaxImageSide || std::int64_t{width} * height > kMaxImagePixels) {
    return Fail(error, "GIF too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  }

  GifAnimation animation;
  animation.width = width;
  animation.height = height;
  Compositor canvas(width, height);
  GraphicsControlBlock control = NoControlBlock();
  std::vector<GifPixelType> raster;
  std::int64_t totalPixels = 0;

  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
      // Some encoders leave out the closing byte; after a whole image that
      // is the end of the file, not damage.
      if (gif->Error == D_GIF_ERR_READ_FAILED && !animation.frames.empty()) break;
      return Fail(error, "damaged GIF (" + GifError(gif->Error) + ")");
    }
    if (record == TERMINATE_RECORD_TYPE) break;

    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
        return Fail(error, "damaged GIF (" + GifError(gif->Error) + ")");
      }
      // block[0] is the block's length; a graphics control block is 4 bytes.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        // Skips the length byte. The result waits in control until the next image, and a second
        // control block before that image replaces it.
        DGifExtensionToGCB(4, block + 1, &control);
      }
      // Reads the remaining sub-blocks up to the terminator. Comments and other extensions are
      // skipped by this same loop.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
          return Fail(error, "damaged GIF (" + GifError(gif->Error) + ")");
        }
      }
      continue;
    }

    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return Fail(error, "damaged GIF (" + GifError(gif->Error) + ")");
    const GifImageDesc& desc = gif->Image;
    // An image's own colour table takes precedence over the file-wide one.
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (colors == nullptr) return Fail(error, "GIF image has no colour table");
    // An image may be larger than the canvas, so its raster needs its own bound before ReadRaster
    // allocates it.
    if (desc.Width > kMaxImageSide || desc.Height > kMaxImageSide) {
      return Fail(error, "GIF image too large (" + std::to_string(desc.Width) + " x " + std::to_string(desc.Height) +
                             ")");
    }
    // Counts the whole canvas, not the image's size, because that is what each snapshot stores. A
    // 1024 x 1024 canvas allows 64 frames; the 65th is refused before its pixels are read.
    totalPixels += std::int64_t{width} * height;
    if (totalPixels > kMaxTotalPixels) return Fail(error, "GIF has too many frames for its size");

    if (desc.Width > 0 && desc.Height > 0) {
      if (!ReadRaster(gif.get(), desc.Width, desc.Height, desc.Interlace, raster)) {
        return Fail(error, "damaged GIF image (" + GifError(gif->Error) + ")");
      }
    } else if (!SkipCompressedData(gif.get())) {
      return Fail(error, "damaged GIF image (" + GifError(gif->Error) + ")");
    }

    std::vector<std::uint8_t> before;
    // The copy must be taken before Draw, and only this disposal method pays for it.
    if (control.DisposalMode == DISPOSE_PREVIOUS) before = canvas.pixels();
    if (desc.Width > 0 && desc.Height > 0) {
      canvas.Draw(raster, desc.Left, desc.Top, desc.Width, desc.Height, *colors, control.TransparentColor);
    }
    // The snapshot comes after drawing and before disposal, so it shows this image in place. A
    // stored delay of 25 becomes 0.25 seconds; 0 stays 0.
    animation.frames.push_back({canvas.Snapshot(), control.DelayTime / 100.0});

    switch (control.DisposalMode) {
      case DISPOSE_BACKGROUND: canvas.Clear(desc.Left, desc.Top, desc.Width, desc.Height); break;
      case DISPOSE_PREVIOUS: canvas.Restore(std::move(before)); break;
      default: break;  // left in place for the next image to draw over
    }
    // A control block applies to the one image that follows it.
    control = NoControlBlock();
  }

  if (animation.frames.empty()) return Fail(error, "GIF holds no image");
  return animation;
}

}  // namespace engine::platform
