#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {

class FontLibrary;
class QuadBatch;

// Soft-edged flat shapes and short labels for the art book's sprites, drawn
// into the canvas's batch in screen pixels (y up). Round edges come from one
// smooth disc texture, so they stay clean at every size without
// multisampling.
class Painter2D {
 public:
  Painter2D() = default;
  ~Painter2D();
  Painter2D(const Painter2D&) = delete;
  Painter2D& operator=(const Painter2D&) = delete;

  bool Init(std::string* error);
  // The batch and fonts of the frame being drawn.
  void Bind(QuadBatch* batch, FontLibrary* fonts) {
    batch_ = batch;
    fonts_ = fonts;
  }

  void Box(const Rect& r, Color c);
  void Disc(Vector2 centre, float radius, Color c);
  void Ellipse(Vector2 centre, Vector2 radii, Color c);
  // A rectangle with round corners (radius clamped to half the short side).
  void RoundBox(const Rect& r, float radius, Color c);
  void Triangle(Vector2 a, Vector2 b, Vector2 c, Color colour);
  // A thick straight line with round ends.
  void Line(Vector2 a, Vector2 b, float width, Color c);
  // A star of `points` points.
  void Star(Vector2 centre, float outer, float inner, int points, Color c, float turnDegrees = 90);
  // One line of text centred on a point, `height` pixels from its
  // baseline to the top of its capitals; an outline when outline > 0.
  void Label(const std::string& text, Vector2 centre, float height, Color c, bool bold = true, float outline = 0,
             Color outlineColor = {0, 0, 0, 1});

 private:
  void TextPass(const std::string& text, Vector2 centre, float height, Color c, bool bold, Vector2 shift);

  QuadBatch* batch_ = nullptr;
  FontLibrary* fonts_ = nullptr;
  unsigned disc_ = 0;
};

}  // namespace engine
