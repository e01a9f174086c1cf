/*
 * Draws a laid-out text as quads. Paint has TextLayout place the runs in text units, shrinks and
 * lays them out again if asked, then fetches an image per glyph and maps its corners into the
 * batch's space. Rules are added after the glyphs and so come later in the batch. Measure uses the
 * same layout and rect, so its size matches an unshrunk Paint whose mspaceScale is 1.
 */
#include "engine/render/TextPainter.h"

#include <cmath>

#include "engine/render/FontLibrary.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

Rect OwnRect(const Text& text) {
  auto* rt = text.rectTransform();
  return rt ? rt->rect() : Rect{};
}

}  // namespace

Vector2 TextPainter::Measure(const Text& text, FontLibrary& fonts, float size) {
  Rect rect = OwnRect(text);
  return TextLayout::Lay(text.Runs(size), fonts.metrics(), rect, text.enableWordWrapping, text.alignment).size;
}

Vector2 TextPainter::Paint(const Text& text, FontLibrary& fonts, QuadBatch& batch, Vector2 origin, float scale,
                           float pixelsPerUnit, float alpha, bool shrinkToRect, float mspaceScale, float* caretHeight,
                           const Color* baseColor) {
  Rect rect = OwnRect(text);
  float size = text.DrawFontSize();
  // Fetches new runs on each call, so the second layout does not scale the monospace widths twice.
  auto runs = [&](float s) {
    auto r = text.Runs(s);
    if (mspaceScale != 1)
      for (auto& run : r)
        if (run.mspace) *run.mspace *= mspaceScale;
    return r;
  };
  LaidText laid = TextLayout::Lay(runs(size), fonts.metrics(), rect, text.enableWordWrapping, text.alignment);
  if (shrinkToRect && rect.height > 0 && laid.size.y > rect.height && laid.size.y > 0) {
    // A single step by the height ratio: size 36 in a text 40 high becomes 9 for a rect 10 high.
    // Lines may wrap elsewhere at the new size, hence the second layout.
    size *= rect.height / laid.size.y;
    laid = TextLayout::Lay(runs(size), fonts.metrics(), rect, text.enableWordWrapping, text.alignment);
  }
  auto tint = [&](const std::optional<Color>& c) {
    // The run's own colour comes first, then baseColor, then the text's colour; alpha fades
    // whichever was chosen.
    Color out = c ? *c : baseColor ? *baseColor : text.color;
    out.a *= alpha;
    return out;
  };
  auto at = [&](float x, float y) { return Vector3(origin.x + x * scale, origin.y + y * scale, 0); };
  for (const LaidGlyph& g : laid.glyphs) {
    // Glyphs that round to 0 pixels, such as 0.4, are skipped.
    int px = static_cast<int>(std::lround(g.size * pixelsPerUnit));
    if (px < 1) continue;
    const GlyphImage* img = fonts.Glyph(g.c, px, g.bold, g.italic);
    if (!img) continue;
    Color c = tint(g.color);
    if (c.a <= 0) continue;
    // Glyph pixels to text units at this glyph's size.
    float k = g.size / static_cast<float>(img->pixelSize);
    float x0 = g.x + g.cellOffset;
    float top = g.baseline + static_cast<float>(img->ascent) * k;
    float x1 = x0 + static_cast<float>(img->width) * k;
    float bottom = top - static_cast<float>(img->height) * k;
    batch.Quad(at(x0, bottom), at(x1, bottom), at(x1, top), at(x0, top), c, img->texture, {0, 1, 1, 0});
  }
  for (const LaidRule& r : laid.rules) {
    Color c = tint(r.color);
    // The rule's y is its middle, so half the thickness goes to each side.
    float y0 = r.y - r.thickness / 2, y1 = r.y + r.thickness / 2;
    batch.Quad(at(r.x, y0), at(r.x + r.width, y0), at(r.x + r.width, y1), at(r.x, y1), c);
  }
  if (caretHeight) *caretHeight = laid.caretSize * scale;
  return {origin.x + laid.caret.x * scale, origin.y + laid.caret.y * scale};
}

}  // namespace engine
