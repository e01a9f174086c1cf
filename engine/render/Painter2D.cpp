/*
 * Draws flat shapes and short labels by breaking them into quads and triangles for the batch.
 * Round edges all come from one white disc texture, built by Init and tinted by the wanted colour:
 * discs, ellipses, box corners and line ends. Labels take their glyph textures from the font
 * library and place them by hand. The y axis points up, and nothing is drawn while batch_ is null.
 */
#include "engine/render/Painter2D.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Text.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/QuadBatch.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kDiscSize = 256;

// Joins the payload bits of the bytes: C3 A9 gives (3 << 6) | 0x29 = 0xE9, "é". An empty or
// cut-off sequence gives 0.
char32_t Decode(const std::string& s) {
  // One code point from a UTF-8 character as engine::text splits them.
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.empty()) return 0;
  if (b(0) < 0x80) return b(0);
  if ((b(0) >> 5) == 6 && s.size() >= 2) return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
  if ((b(0) >> 4) == 14 && s.size() >= 3) return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
  if (s.size() >= 4) return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
  return 0;
}

}  // namespace

Painter2D::~Painter2D() {
  // Needs the GL context to be alive still.
  if (disc_) glDeleteTextures(1, &disc_);
}

// Needs a current GL context.
bool Painter2D::Init(std::string*) {
  // A white disc filling the texture, its edge one texel soft; mipmaps keep
  // small discs smooth too.
  std::vector<unsigned char> rgba(static_cast<size_t>(kDiscSize) * kDiscSize * 4, 255);
  float r = kDiscSize / 2.0f;
  for (int y = 0; y < kDiscSize; ++y) {
    for (int x = 0; x < kDiscSize; ++x) {
      // The half moves from the texel's corner to its centre, which keeps the disc symmetrical.
      float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      float d = std::sqrt(dx * dx + dy * dy);
      // With r at 128 this is 127.5 - d: solid up to a distance of 126.5 and clear from 127.5.
      // Only alpha changes; the colour stays white throughout, so filtering does not darken the
      // edge.
      float a = std::clamp(r - 1.0f - d + 0.5f, 0.0f, 1.0f);
      rgba[(static_cast<size_t>(y) * kDiscSize + static_cast<size_t>(x)) * 4 + 3] =
          static_cast<unsigned char>(std::lround(a * 255));
    }
  }
  glGenTextures(1, &disc_);
  glBindTexture(GL_TEXTURE_2D, disc_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDiscSize, kDiscSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Has to come after the upload, since the smaller levels are made from it and the minifying
  // filter needs them.
  glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

void Painter2D::Box(const Rect& r, Color c) {
  if (batch_) batch_->Rect2D(r, c);
}

void Painter2D::Disc(Vector2 centre, float radius, Color c) { Ellipse(centre, {radius, radius}, c); }

void Painter2D::Ellipse(Vector2 centre, Vector2 radii, Color c) {
  if (!batch_ || radii.x <= 0 || radii.y <= 0) return;
  // The disc is stretched over the bounding box: centre (10, 10) with radii (4, 2) gives the box
  // at (6, 8), 8 wide and 4 high.
  batch_->Rect2D({centre.x - radii.x, centre.y - radii.y, radii.x * 2, radii.y * 2}, c, disc_);
}

void Painter2D::RoundBox(const Rect& r, float radius, Color c) {
  if (!batch_ || r.width <= 0 || r.height <= 0) return;
  // At most half the shorter side, so corners never overlap: a 40x20 box with radius 15 gets 10
  // and becomes a pill.
  float k = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  if (k < 0.5f) return Box(r, c);
  // Nine pieces: the corners are quarters of the disc, the rest solid.
  float x0 = r.x, x1 = r.x + k, x2 = r.x + r.width - k, x3 = r.x + r.width;
  float y0 = r.y, y1 = r.y + k, y2 = r.y + r.height - k, y3 = r.y + r.height;
  auto corner = [&](float ax, float ay, Vector4 uv) { batch_->Rect2D({ax, ay, k, k}, c, disc_, uv); };
  // uv (u0, v0) at a piece's bottom left, (u1, v1) at its top right; the
  // outer corner of each piece lies on a corner of the texture.
  corner(x0, y0, {0, 1, 0.5f, 0.5f});
  corner(x2, y0, {0.5f, 1, 1, 0.5f});
  corner(x2, y2, {0.5f, 0.5f, 1, 0});
  corner(x0, y2, {0, 0.5f, 0.5f, 0});
  // The middle column takes the full height and the side strips only the space between corners. No
  // piece covers another, so a translucent colour stays even.
  batch_->Rect2D({x1, y0, x2 - x1, y3 - y0}, c);
  batch_->Rect2D({x0, y1, x1 - x0, y2 - y1}, c);
  batch_->Rect2D({x2, y1, x3 - x2, y2 - y1}, c);
}

void Painter2D::Triangle(Vector2 a, Vector2 b, Vector2 c, Color colour) {
  if (batch_) batch_->Triangle(a, b, c, colour);
}

void Painter2D::Line(Vector2 a, Vector2 b, float width, Color c) {
  if (!batch_) return;
  Vector2 d = b - a;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Too short to have a direction, and dividing by its length would blow up, so it becomes a dot.
  if (len < 1e-3f) return Disc(a, width / 2, c);
  // At right angles to the line and half its width long: from (0, 0) to (10, 0) with width 4 it is
  // (0, 2), and the quad spans y from -2 to 2.
  Vector2 n{-d.y / len * width / 2, d.x / len * width / 2};
  batch_->Quad({a.x - n.x, a.y - n.y, 0}, {b.x - n.x, b.y - n.y, 0}, {b.x + n.x, b.y + n.y, 0},
               {a.x + n.x, a.y + n.y, 0}, c);
  // The discs round the ends, which reach half the width beyond a and b.
  Disc(a, width / 2, c);
  Disc(b, width / 2, c);
}

void Painter2D::Star(Vector2 centre, float outer, float inner, int points, Color c, float turnDegrees) {
  if (!batch_ || points < 2) return;
  int n = points * 2;
  // Even corners are tips and odd ones notches. Five points make ten corners 36 degrees apart; the
  // first tip points right at turn 0 and up at 90.
  auto at = [&](int i) {
    float a = (turnDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * kPi / 180;
    float r = i % 2 == 0 ? outer : inner;
    return Vector2(centre.x + std::cos(a) * r, centre.y + std::sin(a) * r);
  };
  // The last turn asks for at(n), a full circle on from at(0), which closes the star.
  for (int i = 0; i < n; ++i) batch_->Triangle(centre, at(i), at(i + 1), c);
}

void Painter2D::TextPass(const std::string& text, Vector2 centre, float height, Color c, bool bold, Vector2 shift) {
  // Capitals stand about 0.7 em tall in the game's font.
  int px = std::max(1, static_cast<int>(std::lround(height / 0.7f)));
  std::vector<const GlyphImage*> glyphs;
  std::vector<float> advances;
  float width = 0;
  // The whole width must be known before centring, so this loop measures and the next one draws.
  // The glyph pointers stay good meanwhile: adding to the library's unordered_map does not move
  // its elements.
  for (const std::string& ch : text::CodePoints(text)) {
    const GlyphImage* g = fonts_->Glyph(Decode(ch), px, bold, false);
    // Null results are stored too, so both lists keep the same index.
    glyphs.push_back(g);
    // A space has no picture, only its width: "Get it", not "Getit".
    const float advance = g ? static_cast<float>(g->width) : ch == " " ? static_cast<float>(px) * 0.28f : 0.0f;
    advances.push_back(advance);
    width += advance;
  }
  float x = centre.x - width / 2 + shift.x;
  // Centres the capitals, not the full glyph boxes: centre 100 and height 14 put the baseline at
  // 93.
  float baseline = centre.y - height / 2 + shift.y;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage* g = glyphs[i];
    if (!g) {
      x += advances[i];
      continue;
    }
    // With baseline 93, ascent 18 and height 24, the quad runs from 111 down to 87.
    float top = baseline + static_cast<float>(g->ascent);
    batch_->Quad({x, top - static_cast<float>(g->height), 0},
                 {x + static_cast<float>(g->width), top - static_cast<float>(g->height), 0},
                 {x + static_cast<float>(g->width), top, 0}, {x, top, 0}, c, g->texture, {0, 1, 1, 0});
    x += static_cast<float>(g->width);
  }
}

void Painter2D::Label(const std::string& text, Vector2 centre, float height, Color c, bool bold, float outline,
                      Color outlineColor) {
  if (!batch_ || !fonts_ || text.empty()) return;
  if (outline > 0) {
    // Eight shifted copies, 45 degrees apart, form the outline. The text itself comes last so that
    // it lies on top.
    for (int i = 0; i < 8; ++i) {
      float a = kPi * static_cast<float>(i) / 4;
      TextPass(text, centre, height, outlineColor, bold, {std::cos(a) * outline, std::sin(a) * outline});
    }
  }
  TextPass(text, centre, height, c, bold, {0, 0});
}

}  // namespace engine
