/*
 * Checks the recorded items of a UI screen for parts that leave the window, text larger than its
 * box, weak contrast and overlaps. Findings first asks Seen to drop what a later cover hides, then
 * tests each remaining item alone and finally each pair. The items, covers and window size must be
 * filled in before it runs, and SceneColour needs the scene picture as well.
 */
#include "engine/render/UiAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Undoes the sRGB curve, because luminance has to be weighted on linear light.
float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }

Rect Intersection(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that do not meet give a width or height of 0, never a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack && inner.y + inner.height <= outer.y + outer.height + slack;
}

// Starts at b's parent, so an object is not its own ancestor.
bool IsAncestor(const GameObject* a, const GameObject* b) {
  for (const Transform* t = b ? b->transform()->parent() : nullptr; t; t = t->parent())
    if (t->gameObject() == a) return true;
  return false;
}

std::string Label(const UiAudit::Item& i) {
  return i.text ? "text \"" + i.visible + "\" (" + i.name + ")" : "button " + i.name;
}

}  // namespace

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white; the order of the
// arguments does not matter.
float UiAudit::Contrast(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Climbs to the root and puts each name in front, giving "Root/Panel/Button"; null gives an empty
// path.
std::string UiAudit::PathOf(const GameObject* go) {
  std::string path;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
  return path;
}

Color UiAudit::SceneColour(const Rect& r) const {
  if (scene.width <= 0 || scene.height <= 0) return {0, 0, 0, 1};
  int x0 = std::clamp(static_cast<int>(r.x), 0, scene.width - 1);
  // The lower bound of x0 + 1 keeps at least one column, even for a rect thinner than a pixel or
  // outside the picture.
  int x1 = std::clamp(static_cast<int>(r.x + r.width), x0 + 1, scene.width);
  // The picture's rows run top to bottom; the rect's y runs up.
  int y0 = std::clamp(scene.height - static_cast<int>(r.y + r.height), 0, scene.height - 1);
  // In a picture 100 high, a rect from y 10 to 30 covers rows 70 up to 90.
  int y1 = std::clamp(scene.height - static_cast<int>(r.y), y0 + 1, scene.height);
  double sum[3] = {0, 0, 0};
  long n = 0;
  // Every second pixel both ways is enough for an average and reads about a quarter of them.
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const std::uint8_t* p = scene.rgba.data() + (static_cast<size_t>(y) * scene.width + x) * 4;
      for (int k = 0; k < 3; ++k) sum[k] += p[k];
      ++n;
    }
  if (n == 0) return {0, 0, 0, 1};
  return {static_cast<float>(sum[0] / n / 255), static_cast<float>(sum[1] / n / 255),
          static_cast<float>(sum[2] / n / 255), 1};
}

std::vector<const UiAudit::Item*> UiAudit::Seen() const {
  // What a later panel or picture hides wholly is not seen, so it cannot
  // overlap anything (a screen under a popup's backdrop).
  std::vector<const Item*> seen;
  for (const Item& i : items) {
    // One cover must hide the item by itself; two that each hide half do not count.
    bool hidden = std::any_of(covers.begin(), covers.end(),
                              [&](const Cover& c) { return c.order > i.order && Inside(i.bounds, c.rect, 0.5f); });
    if (!hidden) seen.push_back(&i);
  }
  return seen;
}

std::vector<UiAudit::Finding> UiAudit::Findings() const {
  std::vector<Finding> out;
  const Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
  const std::vector<const Item*> seen = Seen();
  // Tolerance in pixels that grows with the window: 1 up to a height of 640, 2 at 1280.
  const float slack = std::max(1.0f, static_cast<float>(height) / 640.0f);
  for (const Item* i : seen) {
    if (!Inside(i->bounds, window, slack)) out.push_back({"off screen", Label(*i)});
    if (i->text) {
      // The height gets 15 % more than the tolerance: a box 40 high with slack 1 accepts text up
      // to 48.
      if (i->bounds.width > i->own.width + 2 * slack || i->bounds.height > i->own.height * 1.15f + 2 * slack)
        out.push_back({"spills", Label(*i) + " is larger than its box"});
      float c = Contrast(i->ink, i->behind);
      if (c < 4.5f) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", c);
        out.push_back({"contrast", Label(*i) + " reads at " + buf + " : 1"});
      }
    }
  }
  for (size_t a = 0; a < seen.size(); ++a)
    for (size_t b = a + 1; b < seen.size(); ++b) {
      const Item& p = *seen[a];
      const Item& q = *seen[b];
      // A parent and its child are meant to overlap, like a button and its label, so such pairs
      // are skipped.
      if (p.object == q.object || IsAncestor(p.object, q.object) || IsAncestor(q.object, p.object)) continue;
      Rect o = Intersection(p.bounds, q.bounds);
      // Both directions must exceed the tolerance, so neighbours that merely touch along an edge
      // are not reported.
      if (o.width > 2 * slack && o.height > 2 * slack) out.push_back({"overlap", Label(p) + " and " + Label(q)});
    }
  return out;
}

}  // namespace engine
