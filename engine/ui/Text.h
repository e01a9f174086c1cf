#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// A text element. `text` is kept exactly as set, mark-up included (the game
// compares and rebuilds it); the mark-up is read when drawing (Runs()).
// With auto sizing the renderer fits the text between the minimum and the
// maximum size; a name tag limited to 30 sets fontSizeMax.
class Text : public Graphic {
 public:
  std::string text;
  std::string font;  // empty: the game's default font
  float fontSize = 36;
  bool enableAutoSizing = false;
  float fontSizeMin = 18;
  float fontSizeMax = 72;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool enableWordWrapping = true;
  // Drawn in the 3-D scene at its Transform (the sentence on the track
  // floor), not on a canvas.
  bool worldSpace = false;

  // The styled pieces to draw, at the given base size (fontSize by default).
  std::vector<RichTextRun> Runs() const;
  std::vector<RichTextRun> Runs(float baseSize) const;
  // What a reader sees: the text without its mark-up.
  std::string VisibleText() const;
  // The size the text draws at: fontSize, or with auto sizing the largest
  // size from fontSizeMin to fontSizeMax at which it fits its rect.
  float DrawFontSize() const;
  // Width and height of the text at a size, as the font measures it.
  Vector2 Measure(float size) const;
  Vector2 PreferredSize() const override;

  // The renderer installs the real font metrics; until then a plain
  // estimate is used (half an em per character, 1.2 em per line).
  using Measurer = std::function<Vector2(const Text&, float size)>;
  static void SetMeasurer(Measurer m);
};

}  // namespace engine
