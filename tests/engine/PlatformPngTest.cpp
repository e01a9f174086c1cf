/*
 * Tests EncodePng and DecodeImage, mostly by feeding the output of one to the other. PNG must
 * survive the round trip exactly, while a JPEG made with stb's writer is compared within a
 * tolerance. The failure cases damage a good PNG or a good Image and check both the empty result
 * and the message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Image.h"

// The encoder's JPEG writer, only to make a JPEG for the decoder to read.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine::platform {
namespace {

// Six pixels with mixed alpha, 24 bytes in all. The third is blue with alpha 0, so a codec that
// multiplied colour by alpha or dropped hidden colour would fail the round trip.
Image Sample() {
  Image image;
  image.width = 3;
  image.height = 2;
  image.rgba = {255, 0,   0,  255, 0,  255, 0,  128, 0,  0,   255, 0,  //
                10,  20,  30, 40,  50, 60,  70, 80,  90, 100, 110, 255};
  return image;
}

TEST(PlatformPngTest, EncodeThenDecodeGivesTheSamePixels) {
  std::string error;
  auto png = EncodePng(Sample(), &error);
  ASSERT_TRUE(png.has_value()) << error;
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto back = DecodeImage(*png, &error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(*back, Sample());
}

TEST(PlatformPngTest, JpegDecodesToRgba) {
  std::vector<std::uint8_t> rgb(16 * 16 * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200;  // a red square
  std::string jpeg;
  auto append = [](void* ctx, void* data, int size) {
    // The writer hands over the file in pieces, so they are appended to the string passed as
    // context.
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  ASSERT_NE(stbi_write_jpg_to_func(append, &jpeg, 16, 16, 3, rgb.data(), 90), 0);
  auto image = DecodeImage(jpeg);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 16);
  ASSERT_EQ(image->height, 16);
  ASSERT_EQ(image->rgba.size(), 16u * 16 * 4);
  // JPEG is lossy, hence the margin of 8. It has no alpha channel, so the decoder must fill in
  // exactly 255.
  EXPECT_NEAR(image->rgba[0], 200, 8);
  EXPECT_NEAR(image->rgba[1], 0, 8);
  EXPECT_EQ(image->rgba[3], 255);
}

TEST(PlatformPngTest, BadDataGetsAClearError) {
  const std::string png = *EncodePng(Sample());
  std::string oversized = png;  // IHDR says 5000 x 5000
  // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
  // 4-byte type; the height follows at 20. Both are big-endian: 0x1388 is 5000. The chunk's
  // checksum is not recomputed, yet the size error is the one expected.
  for (int at : {16, 20}) {
    oversized[at] = 0;
    oversized[at + 1] = 0;
    oversized[at + 2] = static_cast<char>(0x13);
    oversized[at + 3] = static_cast<char>(0x88);
  }
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"empty", "", "no image data"},
      {"text", "definitely not a picture", "not a PNG or JPEG image"},
      {"gif", "GIF89a\x01\0\x01\0\0\0\0;", "not a PNG or JPEG image"},
      {"cut short", png.substr(0, png.size() / 2), "damaged image"},
      {"oversized", oversized, "image too large (5000 x 5000)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeImage(c.bytes, &error).has_value()) << c.name;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
  }
}

TEST(PlatformPngTest, EncodingRefusesImagesThatDoNotAddUp) {
  Image shortBuffer = Sample();
  shortBuffer.rgba.pop_back();
  struct Case {
    const char* name;
    Image image;
    std::string error;
  };
  // An empty image has a buffer that matches its size, 0 bytes for 0 x 0, so it must be refused
  // for its dimensions. The short buffer has valid dimensions and fails on its length alone: 3 x 2
  // x 4 is 24.
  const std::vector<Case> cases = {
      {"empty", Image{}, "cannot encode an image of 0 x 0"},
      {"short buffer", shortBuffer, "pixel buffer holds 23 bytes, expected 24"},
      {"negative", Image{-1, 2, {}}, "cannot encode an image of -1 x 2"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(EncodePng(c.image, &error).has_value()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

}  // namespace
}  // namespace engine::platform
