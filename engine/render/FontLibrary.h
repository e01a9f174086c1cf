#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/TextLayout.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A glyph drawn white on clear, as an OpenGL texture; its top edge is
// `ascent` pixels above the baseline, its left edge at the pen.
struct GlyphImage {
  unsigned texture = 0;
  int width = 0;
  int height = 0;
  int ascent = 0;
  int pixelSize = 0;
};

// The game's fonts through SDL2_ttf: a clear, rounded face made for young
// readers (SIL's Andika, with DejaVu Sans for anything it lacks), regular,
// bold and italic. Layout uses metrics measured at one large reference size
// so a text measures the same at every size it is drawn; glyphs are
// rasterised at the pixel size they appear at, so they stay sharp.
class FontLibrary {
 public:
  FontLibrary() = default;
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Opens the installed fonts; false with a reason when none is found.
  bool Open(std::string* error);
  const FontMetrics& metrics() const { return metrics_; }
  // The glyph at a pixel size; null for a character no font can draw.
  const GlyphImage* Glyph(char32_t c, int pixelSize, bool bold, bool italic);
  // Called once a frame: textures of sizes no longer drawn are let go when
  // the cache grows large (a zoom tween makes many sizes).
  void EndFrame();
  // The font files in use (for the log).
  const std::vector<std::string>& files() const { return files_; }

 private:
  enum Style { kRegular, kBold, kItalic, kBoldItalic, kFallback, kStyles };
  TTF_Font* Font(int style, int pixelSize);
  int StyleOf(bool bold, bool italic) const;
  float Advance(char32_t c, bool bold, bool italic);

  bool opened_ = false;
  std::string paths_[kStyles];
  std::vector<std::string> files_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::unordered_map<std::uint64_t, GlyphImage> glyphs_;
  std::unordered_map<std::uint64_t, float> advances_;
  FontMetrics metrics_;
};

}  // namespace engine
