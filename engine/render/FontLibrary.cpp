/*
 * Finds font files, measures characters and renders them into OpenGL textures. Open must succeed
 * first: it settles one file per style and takes the metrics at a reference size. Advance then
 * answers in fractions of the font size, while Glyph makes a texture for the pixel size asked for.
 * Both try the requested style before the fallback font and share the fonts that Font keeps open.
 * Glyph, EndFrame and the destructor need a current OpenGL context.
 */
#include "engine/render/FontLibrary.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {

constexpr int kReferenceSize = 64;
constexpr size_t kMaxGlyphs = 3000;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;

// Rows are indexed by style number, so their order must match the style constants; within a row
// the first file that exists wins.
const char* const kCandidates[][3] = {
    {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""},
    {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", ""},
    {"/usr/share/fonts/truetype/andika/Andika-Italic.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
     ""},
    {"/usr/share/fonts/truetype/andika/Andika-BoldItalic.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", ""},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "", ""},
};

// The style takes the low 8 bits, the size the next 16 and the character the rest, so 'A' at size
// 64 in style 0 is 65 << 24 | 64 << 8.
std::uint64_t Key(char32_t c, int size, int style) {
  return (static_cast<std::uint64_t>(c) << 24) | (static_cast<std::uint64_t>(size) << 8) |
         static_cast<std::uint64_t>(style);
}

}  // namespace

FontLibrary::~FontLibrary() {
  for (auto& [key, g] : glyphs_) glDeleteTextures(1, &g.texture);
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (opened_) TTF_Quit();
}

bool FontLibrary::Open(std::string* error) {
  if (TTF_Init() != 0) {
    if (error) *error = std::string("cannot start the font system: ") + TTF_GetError();
    return false;
  }
  // Set before a later step can fail, so the destructor still balances TTF_Init.
  opened_ = true;
  for (int s = 0; s < kStyles; ++s) {
    for (const char* p : kCandidates[s]) {
      std::error_code ec;
      if (*p && std::filesystem::exists(p, ec)) {
        paths_[s] = p;
        break;
      }
    }
  }
  if (paths_[kRegular].empty()) {
    if (error) *error = "no font found (install fonts-sil-andika or fonts-dejavu-core)";
    return false;
  }
  for (int s = 0; s < kStyles; ++s) {
    if (paths_[s].empty()) paths_[s] = paths_[kRegular];
    if (std::find(files_.begin(), files_.end(), paths_[s]) == files_.end()) files_.push_back(paths_[s]);
  }
  TTF_Font* ref = Font(kRegular, kReferenceSize);
  if (!ref) {
    if (error) *error = "cannot open the font " + paths_[kRegular] + ": " + TTF_GetError();
    return false;
  }
  // Kept per unit of font size: an ascent of 70 pixels at size 64 becomes about 1.09.
  metrics_.ascent = static_cast<float>(TTF_FontAscent(ref)) / kReferenceSize;
  metrics_.lineSkip = static_cast<float>(TTF_FontLineSkip(ref)) / kReferenceSize;
  // Captures this, so the function must not be called once the library is gone.
  metrics_.advance = [this](char32_t c, bool bold, bool italic) { return Advance(c, bold, italic); };
  return true;
}

TTF_Font* FontLibrary::Font(int style, int pixelSize) {
  auto key = std::make_pair(style, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(paths_[style].c_str(), pixelSize);
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Andika has no italic of its own on every system: slant the regular.
    if (style == kItalic && paths_[kItalic] == paths_[kRegular]) TTF_SetFontStyle(f, TTF_STYLE_ITALIC);
    if (style == kBold && paths_[kBold] == paths_[kRegular]) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  // A failure is cached as null too, so a bad file is not opened again on each call.
  fonts_[key] = f;
  return f;
}

int FontLibrary::StyleOf(bool bold, bool italic) const {
  return bold && italic ? kBoldItalic : bold ? kBold : italic ? kItalic : kRegular;
}

float FontLibrary::Advance(char32_t c, bool bold, bool italic) {
  int style = StyleOf(bold, italic);
  std::uint64_t key = Key(c, kReferenceSize, style);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  // Half the font size is the answer when neither font has the character.
  float adv = 0.5f;
  for (int s : {style, static_cast<int>(kFallback)}) {
    TTF_Font* f = Font(s, kReferenceSize);
    int a = 0;
    if (f && TTF_GlyphIsProvided32(f, c) && TTF_GlyphMetrics32(f, c, nullptr, nullptr, nullptr, nullptr, &a) == 0) {
      adv = static_cast<float>(a) / kReferenceSize;
      break;
    }
  }
  advances_[key] = adv;
  return adv;
}

const GlyphImage* FontLibrary::Glyph(char32_t c, int pixelSize, bool bold, bool italic) {
  if (c == U' ' || c == U'\t' || c < 32) return nullptr;
  // Clamped before the key is built, so sizes 300 and 256 share one entry.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  int style = StyleOf(bold, italic);
  std::uint64_t key = Key(c, pixelSize, style);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.texture ? &it->second : nullptr;
  GlyphImage g;
  g.pixelSize = pixelSize;
  for (int s : {style, static_cast<int>(kFallback)}) {
    TTF_Font* f = Font(s, pixelSize);
    if (!f || !TTF_GlyphIsProvided32(f, c)) continue;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
    if (!surface) continue;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) continue;
    glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A surface may pad its rows: 13 pixels with a pitch of 64 bytes span 16 pixels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // This is context-wide state; left set, it would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The minifying filter reads mipmaps, and without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    g.width = rgba->w;
    g.height = rgba->h;
    g.ascent = TTF_FontAscent(f);
    SDL_FreeSurface(rgba);
    break;
  }
  // A character that could not be rendered is stored without a texture, so later calls skip the
  // search.
  auto& stored = glyphs_[key] = g;
  return stored.texture ? &stored : nullptr;
}

void FontLibrary::EndFrame() {
  // Glyphs are evicted only here, all at once, so a pointer from Glyph must not be kept past this
  // call.
  if (glyphs_.size() <= kMaxGlyphs) return;
  for (auto& [key, g] : glyphs_) glDeleteTextures(1, &g.texture);
  glyphs_.clear();
  // Fonts opened for passing sizes go too; the reference ones come back on use.
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
}

}  // namespace engine
