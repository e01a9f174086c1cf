/*
 * Checks DecodeGif against small GIFs built in memory, comparing the decoded canvases pixel by
 * pixel. MakeGif turns a list of image specs into file bytes, and Pixels packs a decoded canvas
 * into one number per pixel, so expected pictures read as rows of R, G, B and T. Frames are
 * expected as full canvases with earlier images and disposal already applied, not as the bare
 * patches stored in the file. The error cases cut or overwrite a good file at fixed offsets, so
 * they depend on the exact layout MakeGif writes.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/GifAnimation.h"

namespace engine::platform {
namespace {

// GIF files for the tests are written here with giflib's encoder.
struct GifImageSpec {
  int left, top, width, height;
  std::vector<GifPixelType> indices;  // row by row, top to bottom
  // In hundredths of a second, the unit GIF stores: 25 here must decode to a delaySeconds of 0.25.
  int delayCs = 0;
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlaced = false;
};

// giflib's output callback. It must return the number of bytes taken, since giflib treats a
// smaller count as a failed write.
int AppendToString(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
  return size;
}

// Palette: 0 red, 1 green, 2 blue, 3 white.
std::string MakeGif(int width, int height, const std::vector<GifImageSpec>& images) {
  std::string out;
  int err = 0;
  // The encoder keeps the address of out as its UserData, so the string must stay in place until
  // EGifCloseFile.
  GifFileType* gif = EGifOpen(&out, AppendToString, &err);
  EXPECT_NE(gif, nullptr);
  EGifSetGifVersion(gif, true);
  const GifColorType palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // The colour count must be a power of two, or giflib returns no map. EGifPutScreenDesc makes its
  // own copy, which is why this one can be freed straight after.
  ColorMapObject* colors = GifMakeMapObject(4, palette);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 2, 0, colors), GIF_OK);
  GifFreeMapObject(colors);
  for (const auto& img : images) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = img.disposal;
    gcb.DelayTime = img.delayCs;
    gcb.TransparentColor = img.transparent;
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    // The control block applies to the image that follows it, so it has to be written before that
    // image's descriptor.
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, img.left, img.top, img.width, img.height, img.interlaced, nullptr), GIF_OK);
    std::vector<int> rows;
    if (img.interlaced) {
      // The encoder writes lines in the order it is given them, so interlacing has to be done
      // here. For a height of 11 the passes are rows 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7,
      // 9.
      for (int start : {0, 4, 2, 1}) {
        for (int y = start; y < img.height; y += (start == 0 || start == 4) ? 8 : start == 2 ? 4 : 2) {
          rows.push_back(y);
        }
      }
    } else {
      for (int y = 0; y < img.height; ++y) rows.push_back(y);
    }
    for (int y : rows) {
      // EGifPutLine takes a non-const pointer, so it gets a copy of the row rather than the spec's
      // own pixels.
      std::vector<GifPixelType> line(img.indices.begin() + y * img.width, img.indices.begin() + (y + 1) * img.width);
      EXPECT_EQ(EGifPutLine(gif, line.data(), img.width), GIF_OK);
    }
  }
  // Closing appends the one-byte trailer and frees gif; out is complete only after this.
  EXPECT_EQ(EGifCloseFile(gif, &err), GIF_OK);
  return out;
}

constexpr std::uint32_t R = 0xFF0000FF, G = 0x00FF00FF, B = 0x0000FFFF, T = 0x00000000;

// The canvas as 0xRRGGBBAA values, row by row.
std::vector<std::uint32_t> Pixels(const Image& image) {
  std::vector<std::uint32_t> out;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    // Widened before shifting, because a byte promotes to int and 255 << 24 does not fit in one.
    out.push_back(std::uint32_t{image.rgba[i]} << 24 | std::uint32_t{image.rgba[i + 1]} << 16 |
                  std::uint32_t{image.rgba[i + 2]} << 8 | image.rgba[i + 3]);
  }
  return out;
}

// Three images on a 4 x 2 canvas: all red; a 2 x 2 green patch at x = 1
// with one transparent pixel (the red shows through), disposed as the table
// says; one blue pixel at (0, 1).
std::string ThreeFrameGif(int secondDisposal) {
  return MakeGif(4, 2, {
                           {0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}, 10, DISPOSE_DO_NOT},
                           {1, 0, 2, 2, {1, 3, 1, 1}, 25, secondDisposal, 3},
                           {0, 1, 1, 1, {2}, 50, DISPOSE_DO_NOT},
                       });
}

TEST(PlatformGifTest, ThreeFramesDecodeWithTheirDelaysAndDisposal) {
  struct Case {
    const char* name;
    int secondDisposal;
    std::vector<std::uint32_t> third;
  };
  // The patch's disposal is applied before the blue pixel is drawn. Background clears the whole 2
  // x 2 area, including the pixel the patch left transparent, while previous brings back the red
  // that was there before the patch.
  const std::vector<Case> cases = {
      {"left in place", DISPOSE_DO_NOT, {R, G, R, R, B, G, G, R}},
      {"unspecified", DISPOSAL_UNSPECIFIED, {R, G, R, R, B, G, G, R}},
      {"background", DISPOSE_BACKGROUND, {R, T, T, R, B, T, T, R}},
      {"previous", DISPOSE_PREVIOUS, {R, R, R, R, B, R, R, R}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto gif = DecodeGif(ThreeFrameGif(c.secondDisposal), &error);
    ASSERT_TRUE(gif.has_value()) << c.name << ": " << error;
    EXPECT_EQ(gif->width, 4);
    EXPECT_EQ(gif->height, 2);
    ASSERT_EQ(gif->frames.size(), 3u) << c.name;
    EXPECT_DOUBLE_EQ(gif->frames[0].delaySeconds, 0.10);
    EXPECT_DOUBLE_EQ(gif->frames[1].delaySeconds, 0.25);
    EXPECT_DOUBLE_EQ(gif->frames[2].delaySeconds, 0.50);
    for (const auto& f : gif->frames) {
      EXPECT_EQ(f.image.width, 4);
      EXPECT_EQ(f.image.height, 2);
    }
    EXPECT_EQ(Pixels(gif->frames[0].image), std::vector<std::uint32_t>(8, R)) << c.name;
    // The same in all four cases, because disposal takes effect only when the next image is drawn.
    EXPECT_EQ(Pixels(gif->frames[1].image), (std::vector<std::uint32_t>{R, G, R, R, R, G, G, R})) << c.name;
    EXPECT_EQ(Pixels(gif->frames[2].image), c.third) << c.name;
  }
}

TEST(PlatformGifTest, InterlacedRowsComeOutInPictureOrder) {
  std::vector<GifPixelType> rows;
  // Colours repeat every three rows, so rows left in file order (0, 8, 4, 2, ...) would begin red,
  // blue, green, blue and fail the comparison.
  for (int y = 0; y < 11; ++y) rows.push_back(static_cast<GifPixelType>(y % 3));
  auto gif = DecodeGif(MakeGif(1, 11, {{0, 0, 1, 11, rows, 0, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, true}}));
  ASSERT_TRUE(gif.has_value());
  ASSERT_EQ(gif->frames.size(), 1u);
  EXPECT_EQ(Pixels(gif->frames[0].image), (std::vector<std::uint32_t>{R, G, B, R, G, B, R, G, B, R, G}));
}

TEST(PlatformGifTest, AnImagePastTheCanvasIsClipped) {
  // The image covers columns 1 to 2 and rows 0 to 1, so just its top left pixel lands on the
  // canvas. The pixel it does not cover stays transparent.
  auto gif = DecodeGif(MakeGif(2, 1, {{1, 0, 2, 2, {1, 1, 1, 1}}}));
  ASSERT_TRUE(gif.has_value());
  EXPECT_EQ(Pixels(gif->frames[0].image), (std::vector<std::uint32_t>{T, G}));
}

TEST(PlatformGifTest, BadDataGetsAClearError) {
  const std::string good = ThreeFrameGif(DISPOSE_DO_NOT);
  std::string huge = good;
  huge[6] = huge[7] = huge[8] = huge[9] = '\xFF';  // a 65535 x 65535 canvas
  std::string trailerless = good.substr(0, good.size() - 1);

  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  // The offsets follow the file layout: 13 bytes of header and screen descriptor, 12 of palette, 8
  // of graphics control, 10 of image descriptor. Byte 40 therefore falls inside the first
  // descriptor, and byte 46 just after its pixel data has begun.
  const std::vector<Case> cases = {
      {"empty", "", "no GIF data"},
      {"text", "hello, this is not a picture", "not a GIF image"},
      {"header only", "GIF89a", "not a GIF image"},
      {"png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a GIF image"},
      {"cut inside the first image's header", good.substr(0, 40), "damaged GIF"},
      {"cut inside the first image's pixels", good.substr(0, 46), "damaged GIF image"},
      {"no images", good.substr(0, 13 + 12) + ";", "GIF holds no image"},
      {"huge canvas", huge, "GIF too large (65535 x 65535)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeGif(c.bytes, &error).has_value()) << c.name;
    // Matches the start of the message only, so the decoder may add detail after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
  }
  // A file that lacks just its trailer must still give all its frames.
  auto lenient = DecodeGif(trailerless);
  ASSERT_TRUE(lenient.has_value());
  EXPECT_EQ(lenient->frames.size(), 3u);
}

}  // namespace
}  // namespace engine::platform
