/*
 * Turns a sprite name, or the object's name when the sprite is empty, into a few flat shapes
 * handed to the painter. Paint is the way in: an empty sprite goes to PaintPlain, a name that
 * Knows refuses returns false with nothing drawn, hub names pass on to HubArt, and the rest run
 * down a chain of comparisons that calls a helper or paints on the spot. Square pictures are laid
 * out in a Frame, whose coordinates run from -1 to 1, so the same numbers suit every size. Nothing
 * is kept between calls. Shapes go from back to front, so the order of calls decides what covers
 * what.
 */
#include "app/art/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/art/HubArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Painter2D.h"
#include "engine/ui/Image.h"

using engine::Color;
using engine::Painter2D;
using engine::Rect;
using engine::Vector2;

namespace {

constexpr float kPi = 3.14159265358979f;

// Multiplies channel by channel, alpha included, so a tint can darken or fade a colour but a white
// tint changes nothing.
Color Tint(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }
// A factor below 1 darkens and one above 1 lightens. Channels are capped at 1, so a strong factor
// shifts the hue of a bright colour, and alpha is left alone so that a faded picture stays faded.
Color Shade(Color c, float k) {
  return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}
// Scales the opacity instead of setting it: 0.7 on a colour already at 0.5 gives 0.35, so
// highlights fade along with their picture.
Color Alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

const Color kInk{0.13f, 0.12f, 0.22f, 1};
const Color kWhite{1, 1, 1, 1};

// A square drawing space centred in a rect. Larger y is higher, so at(0, -1) is the bottom middle
// and at(1, 0) the right edge. Lengths do not pass through at() and must be multiplied by s by
// hand.
struct Frame {
  Vector2 c;  // centre
  float s;    // half the short side
  Vector2 at(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
};

// Takes the shorter side, so a picture keeps its proportions in a rect of another shape. A 200 by
// 100 rect at the origin gives centre (100, 50) and s = 50, and the picture spans x from 50 to
// 150.
Frame FrameOf(const Rect& r) { return {{r.x + r.width / 2, r.y + r.height / 2}, std::min(r.width, r.height) / 2}; }

// The game's button: a bright rounded slab on a darker lip, with a shine.
void Button(const Rect& r, Color tint, Painter2D& p) {
  // The corner radius follows the shorter side, which keeps it under half of either side.
  float radius = std::min(r.height, r.width) * 0.32f;
  // The lip is 7 % of the height but at least 3 units, so it still shows on small buttons: a
  // height of 30 would give 2.1 and gets 3.
  float lip = std::max(3.0f, r.height * 0.07f);
  // The dark slab fills the whole rect and the bright one starts higher by the lip, so the dark
  // colour shows along the bottom. The button has no colour of its own: the tint is its colour.
  p.RoundBox({r.x, r.y, r.width, r.height}, radius, Shade(tint, 0.7f));
  p.RoundBox({r.x, r.y + lip, r.width, r.height - lip}, radius, tint);
  p.RoundBox({r.x + radius * 0.6f, r.y + r.height * 0.68f, r.width - radius * 1.2f, r.height * 0.2f}, r.height * 0.1f,
             Alpha(kWhite, 0.16f * tint.a));
}

// Two discs make the lobes and a triangle the point. The colour is used as given, so callers apply
// the tint first.
void Heart(const Frame& f, Color c, Painter2D& p) {
  float r = 0.5f;
  p.Disc(f.at(-0.45f, 0.3f), r * f.s, c);
  p.Disc(f.at(0.45f, 0.3f), r * f.s, c);
  p.Triangle(f.at(-0.93f, 0.15f), f.at(0.93f, 0.15f), f.at(0, -0.9f), c);
  // Covers the joint between the lobes and the triangle.
  p.Box({f.at(-0.5f, 0.0f).x, f.at(0, 0.0f).y, f.s, f.s * 0.35f}, c);
}

// The fill is 0 for empty, 1 for half and 2 for full. A white heart at full size lies under a
// coloured one at 0.84, which leaves a white rim.
void HeartSprite(const Frame& f, int fill, Color tint, Painter2D& p) {
  const Color red{0.95f, 0.2f, 0.3f, 1}, empty{0.75f, 0.72f, 0.8f, 1};
  Heart({f.c, f.s * 1.0f}, Tint(kWhite, tint), p);
  Heart({f.c, f.s * 0.84f}, Tint(fill == 0 ? empty : red, tint), p);
  if (fill == 1) {
    // The right half has gone grey.
    Frame in{f.c, f.s * 0.84f};
    // Repeats the right-hand shapes of Heart at the same 0.84 scale in grey, over the red ones. A
    // change to the numbers in Heart has to be made here as well, or the halves no longer line up.
    p.Disc(in.at(0.45f, 0.3f), 0.5f * in.s, Tint(empty, tint));
    p.Triangle(in.at(0, 0.3f), in.at(0.93f, 0.15f), in.at(0, -0.9f), Tint(empty, tint));
    p.Box({in.c.x, in.at(0, 0).y, in.s * 0.5f, in.s * 0.35f}, Tint(empty, tint));
  }
  // The shine comes last so that it lies over the red or the grey.
  p.Disc(f.at(-0.45f, 0.42f), 0.14f * f.s, Alpha(Tint(kWhite, tint), 0.7f));
}

void Coin(const Frame& f, Color tint, Painter2D& p) {
  // The brown disc sits 0.06 lower than the face and shows beneath it as the coin's thickness.
  p.Disc(f.at(0, -0.06f), f.s * 0.96f, Tint({0.8f, 0.5f, 0.05f, 1}, tint));
  p.Disc(f.c, f.s * 0.94f, Tint({1.0f, 0.78f, 0.12f, 1}, tint));
  p.Disc(f.c, f.s * 0.72f, Tint({1.0f, 0.88f, 0.35f, 1}, tint));
  p.Star(f.c, f.s * 0.45f, f.s * 0.2f, 5, Tint({0.95f, 0.62f, 0.05f, 1}, tint));
  p.Disc(f.at(-0.35f, 0.4f), f.s * 0.12f, Alpha(Tint(kWhite, tint), 0.8f));
}

// Draws a coloured disc with a white ring: the white disc reaches 0.92 and the coloured one 0.82,
// which leaves a ring 0.1 wide.
void Countdown(const Frame& f, const std::string& label, Color colour, Color tint, Painter2D& p) {
  p.Disc(f.at(0, -0.04f), f.s * 0.92f, Tint(Shade(colour, 0.65f), tint));
  p.Disc(f.c, f.s * 0.92f, Tint(kWhite, tint));
  p.Disc(f.c, f.s * 0.82f, Tint(colour, tint));
  // A label longer than one character gets smaller letters, so "GO!" is set at 0.62 of s where a
  // single digit gets 0.9.
  p.Label(label, f.at(0, -0.02f), f.s * (label.size() > 1 ? 0.62f : 0.9f), Tint(kWhite, tint), true, f.s * 0.05f,
          Tint(Shade(colour, 0.5f), tint));
}

// Only the metal and the text on the cup differ between trophies. The dark parts are derived from
// the metal, so a new one needs a single colour.
void Trophy(const Frame& f, Color metal, const std::string& place, Color tint, Painter2D& p) {
  Color m = Tint(metal, tint), dark = Tint(Shade(metal, 0.72f), tint);
  // Handles, cup, stem, base.
  for (float sign : {-1.0f, 1.0f}) {
    // A handle: a thick half ring out from each side of the cup.
    Vector2 prev = f.at(0.5f * sign, 0.62f);
    // Eight straight pieces approximate the half ring. The angle runs from a quarter turn up to a
    // quarter turn down: k = 4 gives angle 0 and the outermost point at x = 0.8, and k = 8 ends at
    // (0.5, 0.02). Multiplying x by sign mirrors the left handle.
    for (int k = 1; k <= 8; ++k) {
      float a = kPi / 2 - kPi * static_cast<float>(k) / 8;
      Vector2 next = f.at(sign * (0.5f + 0.3f * std::cos(a)), 0.32f + 0.3f * std::sin(a));
      p.Line(prev, next, f.s * 0.1f, dark);
      prev = next;
    }
  }
  // The disc gives the cup its round bottom, and the box of the same width carries straight sides
  // from the disc's middle up to y = 0.9. Both come after the handles to cover their inner ends.
  p.Disc(f.at(0, 0.35f), f.s * 0.58f, m);
  p.Box({f.at(-0.58f, 0.35f).x, f.at(0, 0.35f).y, f.s * 1.16f, f.s * 0.55f}, m);
  p.Box({f.at(-0.1f, -0.45f).x, f.at(0, -0.45f).y, f.s * 0.2f, f.s * 0.3f}, dark);
  p.RoundBox({f.at(-0.45f, -0.85f).x, f.at(0, -0.85f).y, f.s * 0.9f, f.s * 0.38f}, f.s * 0.1f, dark);
  p.Label(place, f.at(0, 0.42f), f.s * 0.45f, Tint(kWhite, tint), true, f.s * 0.03f, dark);
  p.Disc(f.at(-0.3f, 0.6f), f.s * 0.09f, Alpha(Tint(kWhite, tint), 0.8f));
}

void Ribbon(const Frame& f, Color tint, Painter2D& p) {
  Color blue = Tint({0.3f, 0.55f, 0.95f, 1}, tint);
  // The two tails go first, so the rosette hides their upper ends.
  p.Triangle(f.at(-0.45f, -0.95f), f.at(-0.1f, -0.95f), f.at(-0.2f, 0.1f), Tint({0.2f, 0.4f, 0.8f, 1}, tint));
  p.Triangle(f.at(0.45f, -0.95f), f.at(0.1f, -0.95f), f.at(0.2f, 0.1f), Tint({0.2f, 0.4f, 0.8f, 1}, tint));
  // Twelve points with an inner radius close to the outer one read as a scalloped edge and not as
  // a star.
  p.Star(f.at(0, 0.2f), f.s * 0.75f, f.s * 0.58f, 12, blue);
  p.Disc(f.at(0, 0.2f), f.s * 0.5f, Tint(kWhite, tint));
  p.Label("4", f.at(0, 0.2f), f.s * 0.45f, blue);
}

void CheckMark(const Frame& f, Color tint, Painter2D& p) {
  // The box fills the whole frame from -1 to 1. The two strokes that follow share the point
  // (-0.12, -0.4), which makes the corner of the tick.
  p.RoundBox({f.c.x - f.s, f.c.y - f.s, f.s * 2, f.s * 2}, f.s * 0.4f, Tint({0.2f, 0.75f, 0.35f, 1}, tint));
  p.Line(f.at(-0.5f, 0.0f), f.at(-0.12f, -0.4f), f.s * 0.22f, Tint(kWhite, tint));
  p.Line(f.at(-0.12f, -0.4f), f.at(0.55f, 0.45f), f.s * 0.22f, Tint(kWhite, tint));
}

void Loading(const Frame& f, Color tint, Painter2D& p) {
  for (int i = 0; i < 10; ++i) {
    // Dot 0 is at the top and the others follow clockwise, 36 degrees apart. Each is 0.08 fainter
    // than the one before, so the last has 0.28 of the opacity. No clock is read here, so the ring
    // does not turn by itself.
    float a = kPi / 2 - 2 * kPi * static_cast<float>(i) / 10;
    p.Disc(f.at(std::cos(a) * 0.75f, std::sin(a) * 0.75f), f.s * 0.16f,
           Alpha(Tint({0.3f, 0.6f, 1, 1}, tint), 1 - 0.08f * static_cast<float>(i)));
  }
}

// Which picks the flame colours and must not be negative, since the remainder is used as an array
// index.
void BossFace(const Frame& f, int which, Color tint, Painter2D& p) {
  const Color flames[3][2] = {{{1, 0.45f, 0.1f, 1}, {1, 0.85f, 0.25f, 1}},
                              {{0.25f, 0.5f, 1, 1}, {0.6f, 0.9f, 1, 1}},
                              {{0.55f, 0.25f, 0.85f, 1}, {0.95f, 0.55f, 1, 1}}};
  Color outer = Tint(flames[which % 3][0], tint), inner = Tint(flames[which % 3][1], tint);
  // Tongues of fire above a round face.
  for (int i = 0; i < 5; ++i) {
    float x = -0.6f + 0.3f * static_cast<float>(i);
    // The middle tongue is the tallest: the heights are 0.45, 0.7, 0.95, 0.7 and 0.45.
    float h = 0.95f - 0.25f * std::abs(static_cast<float>(i) - 2);
    // The tip is moved outwards by a tenth of x, so the outer tongues lean away from the middle.
    p.Triangle(f.at(x - 0.22f, 0.1f), f.at(x + 0.22f, 0.1f), f.at(x * 1.1f, h), outer);
  }
  p.Disc(f.at(0, -0.15f), f.s * 0.72f, outer);
  p.Disc(f.at(0, -0.22f), f.s * 0.52f, inner);
  for (float x : {-0.25f, 0.25f}) {
    p.Ellipse(f.at(x, -0.1f), {f.s * 0.14f, f.s * 0.17f}, Tint(kWhite, tint));
    p.Disc(f.at(x * 0.85f, -0.12f), f.s * 0.07f, Tint(kInk, tint));
    // The brow's outer end is higher than its inner one, which makes the face scowl. Scaling by x
    // mirrors it for the other eye.
    p.Line(f.at(x * 1.5f, 0.12f), f.at(x * 0.5f, 0.05f), f.s * 0.07f, Tint(kInk, tint));
  }
  p.Ellipse(f.at(0, -0.45f), {f.s * 0.22f, f.s * 0.09f}, Tint({0.45f, 0.1f, 0.05f, 1}, tint));
  for (float x : {-0.08f, 0.08f})
    p.Triangle(f.at(x - 0.05f, -0.38f), f.at(x + 0.05f, -0.38f), f.at(x, -0.46f), Tint(kWhite, tint));
}

// Paints a white-rimmed disc in the topic's colour with a small drawing on it. A new topic needs
// an entry in the table for its colour and a branch below for its drawing; without them it still
// gets a usable icon.
void TopicIcon(const Frame& f, std::string_view topic, Color tint, Painter2D& p) {
  struct Look {
    std::string_view name;
    Color colour;
  };
  const Look looks[] = {{"animals", {1, 0.6f, 0.25f, 1}},      {"boss", {0.95f, 0.3f, 0.2f, 1}},
                        {"dinosaurs", {0.4f, 0.75f, 0.3f, 1}}, {"geography", {0.25f, 0.6f, 0.95f, 1}},
                        {"human_body", {1, 0.45f, 0.55f, 1}},  {"inventions", {1, 0.8f, 0.2f, 1}},
                        {"oceans", {0.2f, 0.75f, 0.85f, 1}},   {"space", {0.35f, 0.3f, 0.7f, 1}},
                        {"weather", {0.45f, 0.75f, 1, 1}}};
  // The grey stays when the table has no such topic.
  Color bg{0.7f, 0.7f, 0.8f, 1};
  for (const Look& l : looks)
    if (l.name == topic) bg = l.colour;
  p.Disc(f.c, f.s, Tint(kWhite, tint));
  p.Disc(f.c, f.s * 0.86f, Tint(bg, tint));
  Color w = Tint(kWhite, tint);
  if (topic == "animals") {
    // A paw: one large pad and four toes, of which the middle two sit 0.12 higher.
    p.Ellipse(f.at(0, -0.2f), {f.s * 0.32f, f.s * 0.26f}, w);
    for (int i = 0; i < 4; ++i)
      p.Disc(f.at(-0.36f + 0.24f * static_cast<float>(i), 0.2f + (i == 1 || i == 2 ? 0.12f : 0)), f.s * 0.12f, w);
  } else if (topic == "boss") {
    BossFace({f.c, f.s * 0.7f}, 0, tint, p);
  } else if (topic == "dinosaurs") {
    // A body, a head to the right and four yellow plates along the back.
    p.Ellipse(f.at(0, -0.15f), {f.s * 0.5f, f.s * 0.28f}, w);
    p.Disc(f.at(0.45f, 0.15f), f.s * 0.18f, w);
    for (int i = 0; i < 4; ++i) {
      float x = -0.35f + 0.22f * static_cast<float>(i);
      p.Triangle(f.at(x - 0.1f, 0.05f), f.at(x + 0.1f, 0.05f), f.at(x, 0.3f), Tint({1, 0.85f, 0.3f, 1}, tint));
    }
  } else if (topic == "geography") {
    p.Disc(f.c, f.s * 0.6f, Tint({0.3f, 0.55f, 1, 1}, tint));
    p.Ellipse(f.at(-0.2f, 0.15f), {f.s * 0.25f, f.s * 0.2f}, Tint({0.4f, 0.85f, 0.35f, 1}, tint));
    p.Ellipse(f.at(0.22f, -0.22f), {f.s * 0.2f, f.s * 0.15f}, Tint({0.4f, 0.85f, 0.35f, 1}, tint));
  } else if (topic == "human_body") {
    Heart({f.c, f.s * 0.5f}, w, p);
  } else if (topic == "inventions") {
    p.Disc(f.at(0, 0.12f), f.s * 0.36f, w);
    p.Box({f.at(-0.16f, -0.5f).x, f.at(0, -0.5f).y, f.s * 0.32f, f.s * 0.3f}, Tint(kInk, tint));
  } else if (topic == "oceans") {
    // Neighbouring discs are 0.3 apart with a radius of 0.16, so they overlap slightly and each
    // row reads as one wavy band. A fish swims above them.
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 4; ++i)
        p.Disc(f.at(-0.45f + 0.3f * static_cast<float>(i), -0.05f - 0.3f * static_cast<float>(k)), f.s * 0.16f, w);
    p.Ellipse(f.at(0.05f, 0.35f), {f.s * 0.25f, f.s * 0.12f}, w);
    p.Triangle(f.at(-0.2f, 0.35f), f.at(-0.4f, 0.5f), f.at(-0.4f, 0.2f), w);
  } else if (topic == "space") {
    p.Star(f.c, f.s * 0.55f, f.s * 0.24f, 5, Tint({1, 0.9f, 0.3f, 1}, tint));
    p.Disc(f.at(0.45f, 0.45f), f.s * 0.08f, w);
    p.Disc(f.at(-0.5f, -0.4f), f.s * 0.06f, w);
  } else if (topic == "weather") {
    // The sun is painted before the three cloud discs so that they partly hide it.
    p.Disc(f.at(-0.18f, 0.18f), f.s * 0.32f, Tint({1, 0.85f, 0.2f, 1}, tint));
    p.Disc(f.at(0.1f, -0.15f), f.s * 0.28f, w);
    p.Disc(f.at(0.38f, -0.2f), f.s * 0.22f, w);
    p.Disc(f.at(-0.18f, -0.22f), f.s * 0.2f, w);
  } else {
    // Any other topic shows its first letter in capitals, or a question mark when the name is
    // empty. The cast to unsigned char is needed because toupper is undefined for negative values.
    p.Label(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(topic.empty() ? '?' : topic[0])))),
            f.c, f.s * 0.7f, w);
  }
}

// The spinner's wheel: a coloured slice for each of its sections (the
// wheel's icons are its children), turned with it, on a white rim.
void Wheel(const engine::Image& image, const Frame& f, Color tint, Painter2D& p) {
  // The number of slices comes from the direct children whose names start with "Section ", so
  // renaming those objects changes the wheel. With fewer than two found, eight slices are drawn.
  int sections = 0;
  const engine::Transform* t = image.transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->name.rfind("Section ", 0) == 0) ++sections;
  if (sections < 2) sections = 8;
  // Degrees, as are step and mid below; each angle is turned into radians just before cos and sin.
  float turn = engine::ToEuler(t->rotation()).z;
  const Color colours[] = {{1, 0.42f, 0.42f, 1}, {1, 0.72f, 0.25f, 1}, {1, 0.9f, 0.35f, 1}, {0.45f, 0.85f, 0.45f, 1},
                           {0.35f, 0.75f, 1, 1}, {0.6f, 0.5f, 1, 1},   {1, 0.55f, 0.8f, 1}, {0.35f, 0.85f, 0.8f, 1}};
  p.Disc(f.at(0, -0.03f), f.s, Tint({0, 0, 0, 0.25f}, tint));
  p.Disc(f.c, f.s, Tint(kWhite, tint));
  float r = f.s * 0.93f;
  float step = 360.0f / static_cast<float>(sections);
  for (int j = 0; j < sections; ++j) {
    // Section j's icon sits at the top turned by -step * j: its slice is
    // centred there.
    float mid = 90 + turn - step * static_cast<float>(j);
    Color c = Tint(colours[j % 8], tint);
    // Each slice is a fan of thin triangles of about 4 degrees, so its outer edge looks round: a
    // 45 degree slice gets 11. The minimum of 4 serves wheels with many narrow slices.
    int pieces = std::max(4, static_cast<int>(step / 4));
    for (int k = 0; k < pieces; ++k) {
      float a0 = (mid - step / 2 + step * static_cast<float>(k) / static_cast<float>(pieces)) * kPi / 180;
      float a1 = (mid - step / 2 + step * static_cast<float>(k + 1) / static_cast<float>(pieces)) * kPi / 180;
      p.Triangle(f.c, {f.c.x + std::cos(a0) * r, f.c.y + std::sin(a0) * r},
                 {f.c.x + std::cos(a1) * r, f.c.y + std::sin(a1) * r}, c);
    }
    float edge = (mid - step / 2) * kPi / 180;
    p.Line(f.c, {f.c.x + std::cos(edge) * r, f.c.y + std::sin(edge) * r}, f.s * 0.02f, Tint(kWhite, tint));
  }
  // Two studs for each section turn with the wheel. Their radius of 0.965 is the middle of the
  // white rim, which runs from 0.93 to 1.
  for (int i = 0; i < sections * 2; ++i) {
    float a = (turn + 360.0f * static_cast<float>(i) / static_cast<float>(sections * 2)) * kPi / 180;
    p.Disc({f.c.x + std::cos(a) * f.s * 0.965f, f.c.y + std::sin(a) * f.s * 0.965f}, f.s * 0.022f,
           Tint({1, 0.85f, 0.3f, 1}, tint));
  }
  p.Disc(f.c, f.s * 0.14f, Tint(kWhite, tint));
  p.Disc(f.c, f.s * 0.1f, Tint({1, 0.45f, 0.35f, 1}, tint));
}

// The tip is the middle of the rect's bottom edge, so the pointer hangs down. It uses the rect
// itself, not a Frame, and so stretches with its height.
void Pointer(const Rect& r, Color tint, Painter2D& p) {
  Vector2 tip{r.x + r.width / 2, r.y};
  float w = r.width / 2;
  p.Triangle({tip.x - w, r.y + r.height * 0.55f}, {tip.x + w, r.y + r.height * 0.55f}, tip, Tint(kWhite, tint));
  p.Disc({tip.x, r.y + r.height * 0.62f}, w, Tint(kWhite, tint));
  // The red shape repeats the white one at three quarters of the width and with a higher tip,
  // which leaves a white outline all round.
  p.Triangle({tip.x - w * 0.75f, r.y + r.height * 0.55f}, {tip.x + w * 0.75f, r.y + r.height * 0.55f},
             {tip.x, r.y + r.height * 0.1f}, Tint({0.95f, 0.25f, 0.35f, 1}, tint));
  p.Disc({tip.x, r.y + r.height * 0.62f}, w * 0.75f, Tint({0.95f, 0.25f, 0.35f, 1}, tint));
}

void Bar(const Rect& r, Color tint, Painter2D& p) {
  float radius = r.height / 2;
  p.RoundBox(r, radius, Tint({0.3f, 0.8f, 0.4f, 1}, tint));
  // The shine stops half a radius short of both ends. On a bar narrower than its radius the width
  // would be negative, so it is held at 0.
  p.RoundBox({r.x + radius * 0.5f, r.y + r.height * 0.55f, std::max(0.0f, r.width - radius), r.height * 0.28f},
             r.height * 0.14f, Alpha(Tint(kWhite, tint), 0.35f));
}

void BearFace(const Frame& f, Color fur, Color tint, Painter2D& p) {
  // The muzzle's colour is derived from the fur. Gold fur of (1, 0.8, 0.15) gives about (1, 1,
  // 0.19), as the first two channels reach the cap.
  Color c = Tint(fur, tint), light = Tint(Shade(fur, 1.25f), tint);
  for (float x : {-0.55f, 0.55f}) p.Disc(f.at(x, 0.5f), f.s * 0.28f, c);
  p.Disc(f.c, f.s * 0.78f, c);
  p.Ellipse(f.at(0, -0.25f), {f.s * 0.35f, f.s * 0.26f}, light);
  p.Ellipse(f.at(0, -0.15f), {f.s * 0.12f, f.s * 0.08f}, Tint(kInk, tint));
  for (float x : {-0.28f, 0.28f}) p.Disc(f.at(x, 0.15f), f.s * 0.09f, Tint(kInk, tint));
}

// The week-1 tasks' pictures on the day cards.
void QuestIcon(const Frame& f, std::string_view quest, Color tint, Painter2D& p) {
  // The name arrives without its "quest_" prefix.
  if (quest == "tournament") {
    Trophy(f, {1, 0.78f, 0.15f, 1}, "4", tint, p);
  } else if (quest == "boss") {
    BossFace(f, 0, tint, p);
  } else if (quest == "clean") {
    p.Disc(f.c, f.s, Tint({0.25f, 0.75f, 0.35f, 1}, tint));
    CheckMark({f.c, f.s * 0.8f}, tint, p);
  } else if (quest == "warmup") {
    p.Star(f.c, f.s, f.s * 0.7f, 12, Tint({1, 0.6f, 0.15f, 1}, tint));
    p.Disc(f.c, f.s * 0.62f, Tint({1, 0.85f, 0.25f, 1}, tint));
  } else if (quest == "questions") {
    p.Disc(f.c, f.s, Tint({0.25f, 0.6f, 0.95f, 1}, tint));
    p.Label("?", f.at(0, 0), f.s * 1.1f, Tint(kWhite, tint));
  } else if (quest == "speed") {
    p.Disc(f.c, f.s, Tint({0.95f, 0.35f, 0.3f, 1}, tint));
    const Color bolt = Tint({1, 0.9f, 0.3f, 1}, tint);
    // The bolt is two triangles, the second being the first turned half round the centre, with a
    // box over the place where they meet.
    p.Triangle(f.at(0.15f, 0.8f), f.at(-0.45f, -0.1f), f.at(0.1f, 0.0f), bolt);
    p.Triangle(f.at(-0.15f, -0.8f), f.at(0.45f, 0.1f), f.at(-0.1f, 0.0f), bolt);
    p.Box({f.c.x - f.s * 0.2f, f.c.y - f.s * 0.1f, f.s * 0.4f, f.s * 0.2f}, bolt);
  } else {  // competition: a medal
    p.Disc(f.c, f.s, Tint({0.45f, 0.35f, 0.85f, 1}, tint));
    p.Star(f.c, f.s * 0.75f, f.s * 0.33f, 5, Tint({1, 0.8f, 0.2f, 1}, tint));
  }
}

}  // namespace

// Paint draws a named sprite only if this accepts it, so a new picture needs its name here as well
// as a branch in Paint.
bool SpriteArt::Knows(std::string_view s) {
  for (std::string_view name : {"button",        "coin",          "heart_full",       "heart_half",   "heart_empty",
                                "countdown_3",   "countdown_2",   "countdown_1",      "countdown_go", "trophy_gold",
                                "trophy_silver", "trophy_bronze", "trophy_fourth",    "check_mark",   "loading_icon",
                                "progress_fill", "wheel",         "wheel_pointer",    "boss_0",       "boss_1",
                                "boss_2",        "reward_eyes",   "reward_gold_skin", "store_badge",  "legacy_banner",
                                "level_dot",     "logo",          "quest_warmup",     "quest_tournament",
                                "quest_questions", "quest_boss",  "quest_clean",      "quest_speed",  "quest_competition"})
    if (s == name) return true;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. Any "topic_" name is accepted, whether or not it has a drawing of its own.
  return s.rfind("topic_", 0) == 0 || HubArt::Knows(s);
}

// Goes by the object's name because these images have no sprite. False means that the name is not
// one of these and nothing was painted.
bool SpriteArt::PaintPlain(const engine::Image& image, const Rect& r, Color tint, Painter2D& p) {
  const std::string& n = image.gameObject()->name;
  const engine::Transform* parent = image.transform()->parent();
  const std::string parentName = parent ? parent->gameObject()->name : std::string();
  float round = r.height / 2;
  if (n == "Life Bar Background" || n == "Bar Background") {
    // A white border 4 units wide. Its radius grows by the same 4, so the border keeps an even
    // width round the ends.
    p.RoundBox({r.x - 4, r.y - 4, r.width + 8, r.height + 8}, round + 4, Alpha(kWhite, 0.85f * tint.a));
    p.RoundBox(r, round, tint);
  } else if (n == "Life Bar" || (n == "Bar" && parentName == "Level Bar")) {
    // An empty bar paints nothing but still returns true, as the image has been dealt with.
    if (r.width <= 0.5f) return true;
    p.RoundBox(r, round, tint);
    p.RoundBox({r.x + round * 0.5f, r.y + r.height * 0.58f, std::max(0.0f, r.width - round), r.height * 0.24f},
               r.height * 0.12f, Alpha(kWhite, 0.3f * tint.a));
  } else if (n == "Word Box" || n == "Word Box Cam") {
    float k = std::min(r.width, r.height);
    // The orange frame takes only the tint's alpha: it keeps its colour whatever the box's colour
    // and fades with it. The inner box is 6 units smaller on each side with a radius 6 smaller, so
    // a short side of 100 gives radii of 30 and 24.
    p.RoundBox(r, k * 0.3f, Tint({1, 0.55f, 0.15f, 1}, {1, 1, 1, tint.a}));
    p.RoundBox({r.x + 6, r.y + 6, r.width - 12, r.height - 12}, k * 0.3f - 6, tint);
  } else if (n == "Result Line" || n == "Player Tag") {
    p.RoundBox(r, std::min(r.width, r.height) * 0.3f, tint);
  } else {
    return false;
  }
  return true;
}

bool SpriteArt::Paint(const engine::Image& image, const Rect& r, Color tint, Painter2D& p) {
  const std::string& s = image.sprite;
  if (s.empty()) return PaintPlain(image, r, tint, p);
  if (!Knows(s)) return false;
  // Hub names are settled before the Frame is made, since HubArt lays its pictures out in the
  // whole rect.
  if (HubArt::Knows(s)) {
    HubArt::Paint(s, r, tint, p);
    return true;
  }
  Frame f = FrameOf(r);
  if (s == "button") {
    Button(r, tint, p);
  } else if (s == "coin") {
    Coin(f, tint, p);
  } else if (s == "heart_full" || s == "heart_half" || s == "heart_empty") {
    // Turns the name into HeartSprite's fill: full is 2, half is 1 and empty is 0.
    HeartSprite(f, s == "heart_full" ? 2 : s == "heart_half" ? 1 : 0, tint, p);
  } else if (s == "countdown_3") {
    Countdown(f, "3", {0.95f, 0.3f, 0.35f, 1}, tint, p);
  } else if (s == "countdown_2") {
    Countdown(f, "2", {1, 0.6f, 0.15f, 1}, tint, p);
  } else if (s == "countdown_1") {
    Countdown(f, "1", {0.95f, 0.75f, 0.1f, 1}, tint, p);
  } else if (s == "countdown_go") {
    Countdown(f, "GO!", {0.25f, 0.75f, 0.35f, 1}, tint, p);
  } else if (s == "trophy_gold") {
    Trophy(f, {1, 0.78f, 0.15f, 1}, "1", tint, p);
  } else if (s == "trophy_silver") {
    Trophy(f, {0.78f, 0.8f, 0.88f, 1}, "2", tint, p);
  } else if (s == "trophy_bronze") {
    Trophy(f, {0.85f, 0.5f, 0.25f, 1}, "3", tint, p);
  } else if (s == "trophy_fourth") {
    Ribbon(f, tint, p);
  } else if (s == "check_mark") {
    CheckMark(f, tint, p);
  } else if (s == "loading_icon") {
    Loading(f, tint, p);
  } else if (s == "progress_fill") {
    Bar(r, tint, p);
  } else if (s == "wheel") {
    Wheel(image, f, tint, p);
  } else if (s == "wheel_pointer") {
    Pointer(r, tint, p);
  } else if (s.rfind("boss_", 0) == 0) {
    // The last character is the boss's number. The clamp keeps it within the three flame colours.
    BossFace(f, std::clamp(s.back() - '0', 0, 2), tint, p);
  } else if (s == "reward_eyes") {
    p.Disc(f.c, f.s, Tint({1, 0.85f, 0.3f, 1}, tint));
    for (float x : {-0.35f, 0.35f}) {
      p.Disc(f.at(x, 0), f.s * 0.3f, Tint(kWhite, tint));
      p.Disc(f.at(x * 0.9f, -0.05f), f.s * 0.14f, Tint(kInk, tint));
    }
  } else if (s == "reward_gold_skin") {
    BearFace(f, {1, 0.8f, 0.15f, 1}, tint, p);
  } else if (s == "level_dot") {
    // One of the menu's level dots: a gold star on a white disc.
    p.Disc(f.c, f.s, Tint(kWhite, tint));
    p.Star(f.c, f.s * 0.8f, f.s * 0.36f, 5, Tint({1, 0.75f, 0.1f, 1}, tint));
  } else if (s == "logo") {
    // The game's badge: the brown bear on a bright disc.
    p.Disc(f.c, f.s, Tint(kWhite, tint));
    p.Disc(f.c, f.s * 0.9f, Tint({0.25f, 0.6f, 0.95f, 1}, tint));
    BearFace({f.c, f.s * 0.75f}, {0.62f, 0.4f, 0.22f, 1}, tint, p);
  } else if (s.rfind("quest_", 0) == 0) {
    // The shortened name is a temporary string that lives until the call returns, so QuestIcon may
    // read its view but must not keep it.
    QuestIcon(f, s.substr(6), tint, p);
  } else if (s == "store_badge") {
    p.RoundBox(r, r.height * 0.25f, Tint(kInk, tint));
    p.Label("Get it", f.c, r.height * 0.35f, Tint(kWhite, tint));
  } else if (s == "legacy_banner") {
    p.RoundBox(r, r.height * 0.2f, Tint({0.35f, 0.3f, 0.7f, 1}, tint));
    p.Label("Glyph Dash", f.c, r.height * 0.35f, Tint(kWhite, tint));
  } else {
    // Whatever is left is taken for a "topic_" name and loses six characters. A name added to
    // Knows without a branch above would end up here too, and one shorter than six characters
    // would make substr throw.
    TopicIcon(f, std::string_view(s).substr(6), tint, p);
  }
  return true;
}
