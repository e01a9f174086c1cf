#pragma once
#include "engine/core/Math.h"

namespace engine {

class FontLibrary;
class QuadBatch;
class Text;

// Draws a Text element's styled runs, glyph by glyph, into a batch. The
// text is laid out in its own units (its rect, relative to the pivot); each
// point p lands at origin + p * scale in the batch's space, and glyphs are
// rasterised at pixelsPerUnit pixels per text unit.
class TextPainter {
 public:
  // With shrinkToRect a text taller than its rect is drawn smaller until it
  // fits (world texts give their size in world units, and a name tag's 36
  // must not fill the sky). mspaceScale converts the mark-up's monospace
  // values to text units: a text in the world reads <mspace=5> as half a
  // unit (a tenth, as 3-D texts count), one letter per step of the race.
  // baseColor, when given, stands for the text's own colour (the runs that
  // the mark-up colours keep theirs).
  // Returns the caret's place: the pen after the text, in the batch's space.
  static Vector2 Paint(const Text& text, FontLibrary& fonts, QuadBatch& batch, Vector2 origin, float scale,
                       float pixelsPerUnit, float alpha, bool shrinkToRect = false, float mspaceScale = 1,
                       float* caretHeight = nullptr, const Color* baseColor = nullptr);
  // The text's size at a font size as the real font lays it out.
  static Vector2 Measure(const Text& text, FontLibrary& fonts, float size);
};

}  // namespace engine
