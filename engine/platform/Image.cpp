/*
 * Converts between PNG or JPEG bytes and RGBA pixels with stb. DecodeImage reads the header,
 * checks the size, and only then decodes; EncodePng checks the size and buffer length before
 * handing the pixels to the writer. Both return nullopt on failure and put the reason in error
 * when the caller supplied one.
 */
#include "engine/platform/Image.h"

#include <climits>

// The decoders are compiled here rather than taken from Debian's libstb, so
// only PNG and JPEG are built in (a smaller surface for untrusted bytes) and
// the functions stay private to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine::platform {

// The macro needs a plain number before the include, so this keeps it equal to the limit in
// Image.h.
static_assert(STBI_MAX_DIMENSIONS == kMaxImageSide);

namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Takes 64-bit values so the product cannot overflow int. The side checks come first and also
// bound the multiplication.
bool SizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

std::string Reason() {
  const char* r = stbi_failure_reason();
  return r ? r : "unknown reason";
}

// The PNG writer's output callback; context is the std::string being built, and appending works
// however the output is split.
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::optional<Image> DecodeImage(std::string_view bytes, std::string* error) {
  if (bytes.empty()) {
    Fail(error, "no image data");
    return std::nullopt;
  }
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    Fail(error, "image data too large");
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // The header first: refuse a huge picture before allocating for it.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    Fail(error, std::string("not a PNG or JPEG image (") + Reason() + ")");
    return std::nullopt;
  }
  if (!SizeAllowed(width, height)) {
    Fail(error, "image too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    return std::nullopt;
  }
  // The final 4 asks for RGBA whatever the file holds, so a JPEG gets alpha 255. channels still
  // reports the file's own count and must not be used to size the buffer.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) {
    Fail(error, std::string("damaged image (") + Reason() + ")");
    return std::nullopt;
  }
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // stb owns its buffer, so it is freed once the pixels are copied.
  stbi_image_free(pixels);
  return image;
}

std::optional<std::string> EncodePng(const Image& image, std::string* error) {
  if (!SizeAllowed(image.width, image.height)) {
    Fail(error, "cannot encode an image of " + std::to_string(image.width) + " x " + std::to_string(image.height));
    return std::nullopt;
  }
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  // The writer gets only a pointer and reads width * height * 4 bytes, so a shorter buffer would
  // be read past its end. A 2 x 3 image needs 24 bytes.
  if (image.rgba.size() != expected) {
    Fail(error, "pixel buffer holds " + std::to_string(image.rgba.size()) + " bytes, expected " +
                    std::to_string(expected));
    return std::nullopt;
  }
  std::string png;
  if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    Fail(error, "PNG encoding failed");
    return std::nullopt;
  }
  return png;
}

}  // namespace engine::platform
