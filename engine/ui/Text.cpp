/*
 * Measures a text and finds the font size at which it fits its rect. Measure asks the installed
 * measurer, shared by all texts, or falls back on Estimate, which works from the styled runs.
 * DrawFontSize calls Measure at falling sizes until one fits.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Text::Measurer& CurrentMeasurer() {
  static Text::Measurer m;
  return m;
}

// Counts half the size per character and 1.2 times the size per line. Runs are taken at the text's
// own size and then scaled, so fixed sizes in tags shrink along: with fontSize 40 measured at 20,
// ten plain characters come to 100 by 24.
Vector2 Estimate(const Text& t, float size) {
  float scale = t.fontSize > 0 ? size / t.fontSize : 1.0f;
  float lineWidth = 0, widest = 0, lineHeight = 0, height = 0;
  auto endLine = [&] {
    widest = std::max(widest, lineWidth);
    height += (lineHeight > 0 ? lineHeight : size) * 1.2f;
    lineWidth = 0;
    lineHeight = 0;
  };
  for (const auto& run : t.Runs(t.fontSize)) {
    float runSize = run.fontSize * scale;
    for (const auto& ch : text::CodePoints(run.text)) {
      if (ch == "\n") {
        endLine();
        continue;
      }
      lineWidth += run.mspace ? *run.mspace * scale : runSize * 0.5f;
      lineHeight = std::max(lineHeight, runSize);
    }
  }
  // The last line has no newline to end it; an empty text therefore still counts one line.
  endLine();
  return {widest, height};
}
}  // namespace

void Text::SetMeasurer(Measurer m) { CurrentMeasurer() = std::move(m); }

std::vector<RichTextRun> Text::Runs() const { return Runs(fontSize); }

std::vector<RichTextRun> Text::Runs(float baseSize) const {
  if (!richText) {
    if (text.empty()) return {};
    RichTextRun r;
    r.text = text;
    r.fontSize = baseSize;
    return {r};
  }
  return RichText::Parse(text, baseSize);
}

std::string Text::VisibleText() const { return richText ? RichText::VisibleText(text) : text; }

Vector2 Text::Measure(float size) const {
  if (auto& m = CurrentMeasurer()) return m(*this, size);
  return Estimate(*this, size);
}

float Text::DrawFontSize() const {
  if (!enableAutoSizing) return fontSize;
  float hi = std::max(fontSizeMax, 0.0f);
  // A minimum above the maximum is lowered to it.
  float lo = std::min(std::max(fontSizeMin, 0.0f), hi);
  Rect r = rectTransform()->rect();
  auto fits = [&](float s) {
    Vector2 m = Measure(s);
    // The small margin keeps rounding errors from rejecting an exact fit.
    return m.x <= r.width + 1e-3f && m.y <= r.height + 1e-3f;
  };
  if (fits(hi)) return hi;
  // Whole points are fine enough for a label.
  float best = lo;
  // Going down, the first fit is the largest whole size that fits. If none does, the minimum is
  // returned even when it overflows.
  for (float s = std::floor(hi); s > lo; s -= 1.0f) {
    if (fits(s)) {
      best = s;
      break;
    }
  }
  return best;
}

// Uses the maximum rather than the fitted size, so the answer does not depend on the current rect.
Vector2 Text::PreferredSize() const { return Measure(enableAutoSizing ? fontSizeMax : fontSize); }

}  // namespace engine
