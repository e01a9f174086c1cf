/*
 * Paints the game hub's icons and screenshots with flat shapes, picked by sprite name. Knows
 * decides whether a name belongs here and has to be asked before Paint, whose helper Split cuts
 * off the four-character prefix unchecked. Split yields a game and a picture number, and Paint
 * passes these to the function for that game, with 0 meaning the icon. Positions go through Area,
 * so a picture fits a rectangle of any size, and colours through Tint. Later shapes cover earlier
 * ones, so the order of the calls is the layering.
 */
#include "app/art/HubArt.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/render/Painter2D.h"

using engine::Color;
using engine::Painter2D;
using engine::Rect;
using engine::Vector2;

namespace {

// Alpha is multiplied too, so a half-transparent tint fades the whole picture. A white tint
// changes nothing.
Color Tint(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

const Color kInk{0.13f, 0.12f, 0.22f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kGold{1, 0.8f, 0.2f, 1};

// A point of the rect from its centre, x and y in halves of each side
// (-1 left/bottom .. 1 right/top).
struct Area {
  Rect r;
  // For a rect starting at x = 100 and 200 wide, -1 gives 100, 0 gives 200 and 1 gives 300. Values
  // beyond 1 fall outside the picture.
  Vector2 at(float x, float y) const { return {r.x + r.width * (0.5f + x / 2), r.y + r.height * (0.5f + y / 2)}; }
  float w(float k) const { return r.width * k / 2; }
  float h(float k) const { return r.height * k / 2; }
  // Measured on the shorter side, so discs, stars and corner radii keep their proportions in a
  // wide or tall picture.
  float s(float k) const { return std::min(r.width, r.height) * k / 2; }
  // Takes two opposite corners in either order; the minimum and the absolute difference keep the
  // width and height from turning negative.
  Rect sub(float x0, float y0, float x1, float y1) const {
    Vector2 a = at(x0, y0), b = at(x1, y1);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
};

void Tree(const Area& a, float x, float y, float size, Color leaf, Color tint, Painter2D& p) {
  const float k = a.s(size);
  const Vector2 base = a.at(x, y);
  // The trunk is painted first and reaches 0.1 k above the base, while the lowest tier begins at
  // 0.05 k, so the leaves hide its upper end.
  p.Box({base.x - k * 0.12f, base.y - k * 0.4f, k * 0.24f, k * 0.5f}, Tint({0.5f, 0.32f, 0.18f, 1}, tint));
  for (int tier = 0; tier < 3; ++tier) {
    const float t = static_cast<float>(tier);
    // Tiers narrow from 0.7 to 0.4 of k. They start 0.45 k apart but are 0.75 k tall, so each
    // overlaps the one below.
    const float half = k * (0.7f - 0.15f * t);
    const float bottom = base.y + k * (0.05f + 0.45f * t);
    p.Triangle({base.x - half, bottom}, {base.x + half, bottom}, {base.x, bottom + k * 0.75f}, Tint(leaf, tint));
  }
}

// A letter tile, as the word games show them.
void Tile(Vector2 c, float k, const std::string& letter, Color face, Color tint, Painter2D& p) {
  // c is the centre and k half the side. This dark plate uses just the tint's alpha, at 0.35, so
  // it stays a shadow under any tint colour. The face above it is flush at the top but leaves 0.16
  // k free at the bottom, which gives the tile its thickness.
  p.RoundBox({c.x - k, c.y - k, 2 * k, 2 * k}, k * 0.3f, Tint(kInk, {1, 1, 1, tint.a * 0.35f}));
  p.RoundBox({c.x - k * 0.92f, c.y - k * 0.84f, 1.84f * k, 1.84f * k}, k * 0.28f, Tint(face, tint));
  p.Label(letter, c, k * 0.95f, Tint(kInk, tint));
}

// ---- Word Woods: green woods, letters hidden among the trees --------------

void WordWoods(const Area& a, int shot, Color tint, Painter2D& p) {
  const Color sky = shot == 3 ? Color{1, 0.62f, 0.35f, 1} : Color{0.55f, 0.85f, 1, 1};
  p.RoundBox(a.r, a.s(0.12f), Tint(sky, tint));
  p.RoundBox(a.sub(-1, -1, 1, -0.35f), a.s(0.12f), Tint({0.35f, 0.7f, 0.3f, 1}, tint));
  if (shot == 3) p.Disc(a.at(0.55f, 0.1f), a.s(0.22f), Tint({1, 0.85f, 0.3f, 1}, tint));
  const Color leaves[] = {{0.15f, 0.55f, 0.25f, 1}, {0.2f, 0.65f, 0.3f, 1}, {0.1f, 0.45f, 0.22f, 1}};
  if (shot == 0) {  // the icon: three trees and a W tile
    Tree(a, -0.45f, -0.45f, 0.6f, leaves[0], tint, p);
    Tree(a, 0.45f, -0.45f, 0.6f, leaves[2], tint, p);
    Tree(a, 0, -0.6f, 0.8f, leaves[1], tint, p);
    Tile(a.at(0, 0.55f), a.s(0.22f), "W", kGold, tint, p);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const float x = -0.7f + 0.47f * static_cast<float>(i);
    Tree(a, x, -0.45f + 0.08f * static_cast<float>(i % 2), 0.45f, leaves[i % 3], tint, p);
  }
  static const std::array<const char*, 3> words = {"TREE", "LEAF", "MOSS"};
  // Picture 0 has returned by now and Split yields no negative numbers, so the index cannot drop
  // below 0. Pictures 1 to 3 take the three words in turn and 4 starts again.
  const std::string word = words[static_cast<size_t>((shot - 1) % 3)];
  for (size_t i = 0; i < word.size(); ++i) {
    // Steps of 0.36 from -0.54 centre exactly four letters; a word of another length would need a
    // new start and step.
    const float x = -0.54f + 0.36f * static_cast<float>(i);
    // The number of gold tiles grows with the picture: two in picture 1, and the full word in
    // picture 3.
    Tile(a.at(x, 0.62f), a.s(0.15f), std::string(1, word[i]), i <= static_cast<size_t>(shot) ? kGold : kWhite, tint,
         p);
  }
  p.RoundBox(a.sub(-0.8f, -0.95f, 0.8f, -0.78f), a.h(0.06f), Tint(kWhite, tint));
  p.Label("Level " + std::to_string(shot * 3), a.at(0, -0.865f), a.h(0.09f), Tint(kInk, tint));
}

// ---- Number Ninja: sums in a dojo, a throwing star ------------------------

void NumberNinja(const Area& a, int shot, Color tint, Painter2D& p) {
  p.RoundBox(a.r, a.s(0.12f), Tint({0.2f, 0.13f, 0.3f, 1}, tint));
  p.Box(a.sub(-1, -1, 1, -0.55f), Tint({0.55f, 0.35f, 0.2f, 1}, tint));
  // Thin uprights from the floor line to the top, painted before the panel and the stars so that
  // they stay behind them.
  for (float x : {-0.5f, 0.0f, 0.5f}) p.Box(a.sub(x - 0.01f, -0.55f, x + 0.01f, 1), Tint({0.3f, 0.2f, 0.38f, 1}, tint));
  if (shot == 0) {  // the icon: a throwing star with a plus
    p.Star(a.at(0, 0.05f), a.s(0.75f), a.s(0.25f), 4, Tint({0.85f, 0.88f, 0.95f, 1}, tint), 45);
    p.Disc(a.at(0, 0.05f), a.s(0.2f), Tint({0.95f, 0.3f, 0.3f, 1}, tint));
    p.Label("+", a.at(0, 0.05f), a.s(0.28f), Tint(kWhite, tint));
    return;
  }
  static const std::array<const char*, 2> sums = {"7 + 5 = 12", "9 x 3 = ?"};
  const std::string sum = sums[static_cast<size_t>((shot - 1) % 2)];
  p.RoundBox(a.sub(-0.7f, 0.2f, 0.7f, 0.75f), a.h(0.1f), Tint(kWhite, tint));
  p.Label(sum, a.at(0, 0.47f), a.h(0.26f), Tint(kInk, tint));
  for (int i = 0; i < 3; ++i) {
    const float x = -0.6f + 0.6f * static_cast<float>(i);
    // Each star is turned 15 degrees further than the one before, at 45, 60 and 75, as if spinning
    // in flight.
    p.Star(a.at(x, -0.2f), a.h(0.22f), a.h(0.08f), 4, Tint({0.85f, 0.88f, 0.95f, 1}, tint), 45.0f + 15 * i);
  }
  p.Label("Time: " + std::to_string(30 - 10 * shot), a.at(0.7f, -0.78f), a.h(0.12f), Tint(kGold, tint));
}

// ---- Star Speller: the night sky lit letter by letter ---------------------

void StarSpeller(const Area& a, int shot, Color tint, Painter2D& p) {
  p.RoundBox(a.r, a.s(0.12f), Tint({0.1f, 0.12f, 0.35f, 1}, tint));
  const float dots[][2] = {{-0.8f, 0.85f}, {-0.3f, 0.7f}, {0.6f, 0.9f}, {0.85f, 0.4f}, {-0.7f, 0.1f},
                           {0.2f, 0.3f},   {-0.1f, -0.4f}, {0.7f, -0.3f}, {-0.85f, -0.6f}};
  for (const auto& d : dots) p.Disc(a.at(d[0], d[1]), a.s(0.025f), Tint(kWhite, tint));
  if (shot == 0) {  // the icon: a big star holding an A
    p.Star(a.at(0, 0), a.s(0.8f), a.s(0.36f), 5, Tint(kGold, tint));
    p.Label("A", a.at(0, -0.05f), a.s(0.34f), Tint(kInk, tint));
    return;
  }
  p.Disc(a.at(0.6f, 0.75f), a.s(0.18f), Tint({0.95f, 0.95f, 0.8f, 1}, tint));  // the moon
  static const std::array<const char*, 2> words = {"STAR", "MOON"};
  const std::string word = words[static_cast<size_t>((shot - 1) % 2)];
  for (size_t i = 0; i < word.size(); ++i) {
    const float x = -0.6f + 0.4f * static_cast<float>(i);
    const float y = 0.1f * static_cast<float>(i % 2);
    // Picture 1 lights three of the four letters and picture 2 the complete word; unlit ones stay
    // a dull blue.
    const bool lit = i < 2 + static_cast<size_t>(shot);
    p.Star(a.at(x, y), a.s(0.2f), a.s(0.09f), 5, Tint(lit ? kGold : Color{0.4f, 0.45f, 0.7f, 1}, tint));
    p.Label(std::string(1, word[i]), a.at(x, y - 0.01f), a.s(0.08f), Tint(kInk, tint));
  }
  p.RoundBox(a.sub(-0.8f, -0.9f, 0.8f, -0.65f), a.h(0.08f), Tint({0.25f, 0.75f, 0.45f, 1}, tint));
  p.Label("Spell it!", a.at(0, -0.775f), a.h(0.1f), Tint(kWhite, tint));
}

// ---- the hub app: the games side by side ----------------------------------

void HubApp(const Area& a, Color tint, Painter2D& p) {
  p.RoundBox(a.r, a.s(0.3f), Tint(kWhite, tint));
  const Color colours[] = {{0.35f, 0.7f, 0.3f, 1}, {0.95f, 0.3f, 0.3f, 1}, {0.25f, 0.3f, 0.7f, 1}, kGold};
  for (int i = 0; i < 4; ++i) {
    // Fills the grid by rows, top left first. Tiles reach from 0.08 to 0.76 off the centre, which
    // leaves a white cross between them for the star painted last.
    const float x = i % 2 == 0 ? -0.42f : 0.42f;
    const float y = i < 2 ? 0.42f : -0.42f;
    p.RoundBox(a.sub(x - 0.34f, y - 0.34f, x + 0.34f, y + 0.34f), a.s(0.1f), Tint(colours[i], tint));
  }
  p.Star(a.at(0, 0), a.s(0.3f), a.s(0.13f), 5, Tint(kWhite, tint));
}

// "hub_word_woods_2" -> {"word_woods", 2}; an icon is picture 0.
std::pair<std::string, int> Split(std::string_view sprite) {
  std::string rest(sprite.substr(4));
  const auto underscore = rest.rfind('_');
  // Only a last piece made up of digits is a picture number: "hub_word_woods" ends in "woods", so
  // the whole name is kept with picture 0. The size test is needed because all_of is true for an
  // empty range, and stoi would then throw on the empty text.
  if (underscore != std::string::npos && underscore + 1 < rest.size() &&
      std::all_of(rest.begin() + static_cast<long>(underscore) + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return {rest.substr(0, underscore), std::stoi(rest.substr(underscore + 1))};
  }
  return {rest, 0};
}

}  // namespace

// rfind with position 0 tests just the start of the name. The bare prefix is refused, as it names
// no game.
bool HubArt::Knows(std::string_view sprite) { return sprite.rfind("hub_", 0) == 0 && sprite.size() > 4; }

void HubArt::Paint(std::string_view sprite, const Rect& rect, Color tint, Painter2D& p) {
  const Area a{rect};
  const auto [game, shot] = Split(sprite);
  // Capped at 9, which keeps the numbers written into the pictures short: the highest level shown
  // is 27.
  const int picture = std::min(shot, 9);
  if (game == "word_woods") {
    WordWoods(a, picture, tint, p);
  } else if (game == "number_ninja") {
    NumberNinja(a, picture, tint, p);
  } else if (game == "star_speller") {
    StarSpeller(a, picture, tint, p);
  } else if (game == "app") {
    HubApp(a, tint, p);
  } else {
    // An unknown game still gets a picture, a blue tile with a white star, instead of an empty
    // space.
    p.RoundBox(rect, a.s(0.2f), Tint({0.25f, 0.6f, 0.95f, 1}, tint));
    p.Star(a.at(0, 0), a.s(0.5f), a.s(0.22f), 5, Tint(kWhite, tint));
  }
}
