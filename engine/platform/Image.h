#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// Decoded pixels: 8-bit RGBA, rows top to bottom, no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  bool operator==(const Image&) const = default;
};

// The largest picture the decoders accept, so a few bytes claiming a huge
// size cannot make the game allocate gigabytes.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

// PNG or JPEG file bytes to RGBA. nullopt for anything else, for damaged
// data or for a picture over the size limits, with a one-line reason in
// error (if given).
std::optional<Image> DecodeImage(std::string_view bytes, std::string* error = nullptr);

// RGBA to PNG file bytes. nullopt when the image is empty, too large or its
// pixel buffer does not match its size.
std::optional<std::string> EncodePng(const Image& image, std::string* error = nullptr);

}  // namespace engine::platform
