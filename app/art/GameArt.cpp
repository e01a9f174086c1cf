/*
 * Turns game objects into lists of coloured primitives that are appended to the caller's vector.
 * DrawObject asks KindOf what an object is and hands it to the matching drawing function, which
 * reads its transform, material and animator and adds parts through an ArtShapes frame.
 * DrawScenery, Sky and Stage search the world instead, for a track floor, a boss or a menu bear.
 * No drawing state is kept between calls: movement comes from the engine clock, an animator or a
 * texture offset, and scattered details from Hash, so the same inputs give the same picture.
 */
#include "app/art/GameArt.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "app/art/ArtShapes.h"
#include "app/art/BearArt.h"
#include "app/art/SpriteArt.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/race/Podium.h"

using engine::Color;
using engine::GameObject;
using engine::Matrix4;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

// The game's art is always there when the game's window opens.
const bool kInstalled = [] {
  // Runs while the program's static objects are being initialised, so both Install and the GameArt
  // constructor have to work without relying on statics of other source files, whose order is not
  // fixed. The unique_ptr hands ownership to the art book.
  engine::ArtBook::Install(std::make_unique<GameArt>());
  return true;
}();

// Accepts a null renderer, so callers can pass the result of GetComponent straight in. A renderer
// without a shared material also ends in the fallback.
Color MaterialColour(const engine::Renderer* r, Color fallback) {
  if (!r) return fallback;
  auto m = r->sharedMaterial();
  return m ? m->color() : fallback;
}

// Factors above 1 brighten and stop at full: 0.95 times 1.15 would be 1.09 and becomes 1. There is
// no lower limit, so k must not be negative. Alpha is left as it was, which keeps see-through
// colours see-through.
Color Shade(Color c, float k) {
  return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// A small, steady pseudo-random number for scenery at a place: the same
// tree stands in the same spot every frame.
float Hash(int i, int salt) {
  // Unsigned arithmetic wraps by definition, so large products and negative indices are well
  // defined here. The result lies between 0 and 1, both included. Callers give a different salt
  // for each property of one item, or its place and size would move together.
  unsigned h = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// Scenery far back along the menu's ground counts from below zero.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Where the object's unit shape is, without its scale (models bring their
// own sizes), and the scale on its own.
Matrix4 Unscaled(const GameObject& go) {
  // Position and rotation are both taken in world space, so parents are accounted for. A caller
  // that wants the object's size must apply lossyScale itself.
  const engine::Transform* t = go.transform();
  return glm::translate(Matrix4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
}

// The joint puts the foot at y = -0.3, which is the upper face of the race meadow: its box is
// centred at -0.32 and is 0.04 high. Moving that meadow means moving this and the same number in
// Flower.
void Tree(ArtShapes& at, float x, float z, float size, int variant) {
  ArtShapes t = at.Joint({x, -0.3f, z});
  t.Add(PrimitiveType::Cylinder, {0, 0.6f * size, 0}, {0.25f * size, 1.2f * size, 0.25f * size},
        Color{0.55f, 0.36f, 0.2f, 1});
  // Colour follows the variant modulo 3 and shape follows it modulo 2, so six consecutive variants
  // give six different trees. Wrap keeps the index in range for negative variants: -1 picks green
  // number 2.
  const Color greens[] = {{0.30f, 0.72f, 0.32f, 1}, {0.45f, 0.80f, 0.30f, 1}, {0.25f, 0.62f, 0.40f, 1}};
  Color g = greens[Wrap(variant, 3)];
  if (Wrap(variant, 2) == 0) {
    t.Ball({0, 1.5f * size, 0}, Vector3(1.4f, 1.3f, 1.4f) * size, g);
    t.Ball({0.3f * size, 2.0f * size, 0.1f * size}, Vector3(0.9f) * size, Shade(g, 1.12f));
  } else {
    // A round pine of three tiers.
    for (int k = 0; k < 3; ++k) {
      // Widths shrink 1.3, 0.95, 0.6 while the centres climb 1.2, 1.75, 2.3, times the size. The
      // step of 0.55 is less than the tier height of 0.6, so no gap opens between tiers.
      float w = (1.3f - 0.35f * static_cast<float>(k)) * size;
      t.Ball({0, (1.2f + 0.55f * static_cast<float>(k)) * size, 0}, {w, 0.6f * size, w}, Shade(g, 0.9f + 0.08f * k));
    }
  }
}

void Flower(ArtShapes& at, float x, float z, int variant) {
  const Color petals[] = {{1, 0.4f, 0.55f, 1}, {1, 0.85f, 0.2f, 1}, {0.6f, 0.5f, 1, 1}, {1, 1, 1, 1}};
  ArtShapes f = at.Joint({x, -0.3f, z});
  f.Add(PrimitiveType::Cylinder, {0, 0.12f, 0}, {0.03f, 0.24f, 0.03f}, Color{0.3f, 0.65f, 0.3f, 1});
  f.Ball({0, 0.26f, 0}, {0.16f, 0.1f, 0.16f}, petals[Wrap(variant, 4)]);
  f.Ball({0, 0.28f, 0}, {0.07f, 0.07f, 0.07f}, Color{1, 0.75f, 0.1f, 1});
}

// The two side puffs are offset by multiples of the size, so the cloud keeps its shape when
// scaled; p itself is not scaled and stays the centre of the middle puff.
void Cloud(ArtShapes& at, Vector3 p, float size) {
  const Color white{1, 1, 1, 1};
  at.Ball(p, Vector3(3.0f, 1.6f, 2.0f) * size, white, 0.75f);
  at.Ball(p + Vector3(1.4f, -0.2f, 0) * size, Vector3(2.2f, 1.3f, 1.8f) * size, white, 0.75f);
  at.Ball(p + Vector3(-1.5f, -0.3f, 0) * size, Vector3(2.0f, 1.1f, 1.6f) * size, white, 0.75f);
}

void Bear(const GameObject& body, std::vector<engine::ArtPart>& out, Color skin) {
  BearPose pose;
  // A disabled animator is treated like a missing one: the bear then idles on the global clock
  // with a cycle of one second, instead of freezing in a stale state.
  if (auto* animator = body.GetComponent<engine::Animator>(); animator && animator->isActiveAndEnabled()) {
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    // BearPose wants seconds, while the animator reports time as a share of the clip: a normalised
    // time of 0.5 in a clip of 0.8 seconds gives 0.4.
    pose = BearPose::For(info.name, info.normalizedTime * info.length, info.length);
  } else {
    pose = BearPose::For("Idle", engine::Time::time(), 1.0f);
  }
  ArtShapes at(out, body.transform()->localToWorldMatrix());
  // Hats and glasses go in here by name so that they follow the posed head. DrawObject therefore
  // swallows the accessory objects themselves, otherwise they would show twice.
  BearArt::Build(at, skin, GameArt::Worn(body, "Hats"), GameArt::Worn(body, "Glasses"), pose);
}

void FireElemental(const GameObject& go, std::vector<engine::ArtPart>& out) {
  // The material turns red while the boss is hurt.
  Color tint = MaterialColour(go.GetComponent<engine::SkinnedMeshRenderer>(), {0.95f, 0.45f, 0.1f, 1});
  float t = engine::Time::time();
  // The swing is 4 degrees to either side and takes about three seconds there and back, 2 pi
  // divided by 2.1.
  float sway = std::sin(t * 2.1f) * 4;
  // Over twice a plain model's size: it towers above the word boxes.
  ArtShapes at(out, glm::scale(go.transform()->localToWorldMatrix(), Vector3(2.2f)));
  // Parts added to this joint, and to the head and arms hung from it, sway together. The halo and
  // the sparks are added to the outer frame instead and stay upright.
  ArtShapes body = at.Joint({0, 0, 0}, {0, 0, sway});
  // Red and green can pass 1 and are capped; blue tops out at 0.6 and needs no cap. With the
  // fallback tint this gives about 1.0, 0.88, 0.15, a yellow heart in an orange body. The added
  // 0.2 of green keeps the heart apart from the body even under a pure red tint.
  Color core = {std::min(1.0f, tint.r * 1.05f), std::min(1.0f, tint.g * 1.5f + 0.2f), tint.b * 0.5f + 0.1f, 1};
  Color flame = tint;
  Color deep{tint.r * 0.75f, tint.g * 0.45f, tint.b * 0.4f, 1};
  // A molten body with a bright heart.
  body.Ball({0, 0.9f, 0}, {1.6f, 1.6f, 1.3f}, deep, 0.35f);
  body.Ball({0, 1.6f, 0}, {1.9f, 1.5f, 1.5f}, flame, 0.55f);
  body.Ball({0, 1.5f, 0.35f}, {0.9f, 0.9f, 0.7f}, core, 0.9f);
  // The head with flames licking up from it.
  ArtShapes head = body.Joint({0, 2.55f, 0}, {std::sin(t * 1.3f) * 5, 0, 0});
  head.Ball({0, 0, 0}, {1.1f, 1.0f, 1.0f}, flame, 0.6f);
  // Across the five flames a runs from -0.5 to 0.5, which spreads them over x = -0.4 to 0.4 and
  // tips the outer ones 20 degrees outwards. The 1.7 added to the phase per flame keeps them from
  // flickering in step.
  for (int i = 0; i < 5; ++i) {
    float a = static_cast<float>(i) / 4 - 0.5f;
    float flick = 0.15f * std::sin(t * 7 + static_cast<float>(i) * 1.7f);
    // Raising the centre by half the flicker while the height grows by the whole of it holds the
    // foot still: 0.55 - 0.7 / 2 = 0.2 above the head's centre, whatever the flicker. Without that
    // half the flames would slide in and out of the head.
    head.Add(PrimitiveType::Capsule, {a * 0.8f, 0.55f + flick * 0.5f, -0.05f}, {0.28f, 0.7f + flick, 0.28f},
             i % 2 ? core : flame, {0, 0, -a * 40}, 0.85f);
  }
  // Angry, friendly eyes and a grin.
  for (float x : {-0.22f, 0.22f}) {
    head.Ball({x, 0.05f, 0.45f}, {0.26f, 0.22f, 0.1f}, Color{1, 1, 0.85f, 1}, 1);
    head.Ball({x * 0.9f, 0.03f, 0.5f}, {0.11f, 0.13f, 0.05f}, Color{0.15f, 0.05f, 0.05f, 1});
    // The tilt changes sign with the side so that both brows drop towards the nose, which makes
    // the scowl.
    head.Box({x, 0.22f, 0.47f}, {0.3f, 0.06f, 0.05f}, Color{0.35f, 0.08f, 0.05f, 1}, {0, 0, x > 0 ? 18.0f : -18.0f});
  }
  head.Box({0, -0.25f, 0.47f}, {0.4f, 0.08f, 0.05f}, Color{0.3f, 0.05f, 0.03f, 1});
  // Arms of fire, swinging slowly; the right one throws.
  for (int side = 0; side < 2; ++side) {
    float sign = side ? 1.0f : -1.0f;
    // The side is added to the phase, so the two arms swing one radian apart. The z angle takes
    // the sign of the side and holds both arms 35 degrees away from the body.
    ArtShapes arm = body.Joint({0.95f * sign, 1.9f, 0}, {std::sin(t * 1.7f + side) * 15, 0, sign * 35});
    arm.Add(PrimitiveType::Capsule, {0, -0.45f, 0}, {0.45f, 1.1f, 0.45f}, flame, {0, 0, 0}, 0.6f);
    arm.Ball({0, -1.0f, 0}, {0.5f, 0.5f, 0.5f}, core, 0.8f);
  }
  // A halo of heat around it.
  Color halo = flame;
  halo.a = 0.14f;
  at.Ball({0, 1.7f, 0}, {2.7f, 3.3f, 2.2f}, halo, 1);
  // Sparks rising.
  for (int i = 0; i < 6; ++i) {
    // Each spark's f climbs from 0 to 1 in about 1.7 seconds, with the six spaced a sixth apart.
    // The size shrinks with 1 - f and reaches zero at the top, so the jump back to the bottom is
    // not seen. Hash fixes the column a spark rises in.
    float f = std::fmod(t * 0.6f + static_cast<float>(i) / 6, 1.0f);
    float x = (Hash(i, 3) - 0.5f) * 2.4f;
    at.Ball({x, 0.5f + f * 3.5f, (Hash(i, 5) - 0.5f)}, Vector3(0.12f * (1 - f)), core, 1);
  }
}

void Skull(const GameObject& go, std::vector<engine::ArtPart>& out) {
  Vector3 s = go.transform()->lossyScale();
  // The largest axis is used for all three, so a stretched object still gets an evenly shaped
  // skull: a scale of 1, 2, 0.5 counts as 2. This is why the frame starts from Unscaled.
  float k = std::max({s.x, s.y, s.z});
  ArtShapes at(out, glm::scale(Unscaled(go), Vector3(k)));
  const Color bone{0.96f, 0.94f, 0.86f, 1}, hole{0.12f, 0.08f, 0.1f, 1};
  at.Ball({0, 0.05f, 0}, {1, 0.95f, 1}, bone);
  at.Box({0, -0.35f, -0.12f}, {0.55f, 0.3f, 0.5f}, bone);
  // It faces the player, who looks along +z at it.
  for (float x : {-0.2f, 0.2f}) at.Ball({x, 0.05f, -0.42f}, {0.24f, 0.26f, 0.12f}, hole);
  at.Ball({0, -0.15f, -0.46f}, {0.1f, 0.12f, 0.06f}, hole);
  // Five dark slits from x = -0.18 to 0.18 on the front of the jaw; the bone left between them
  // reads as teeth.
  for (int i = -2; i <= 2; ++i) at.Box({0.09f * i, -0.4f, -0.38f}, {0.05f, 0.1f, 0.03f}, hole);
  Color glow{0.6f, 0.3f, 1, 0.25f};
  at.Ball({0, 0, 0}, {1.35f, 1.35f, 1.35f}, glow, 1);
}

void Meteor(const GameObject& go, std::vector<engine::ArtPart>& out) {
  Vector3 s = go.transform()->lossyScale();
  float k = std::max({s.x, s.y, s.z});
  float t = engine::Time::time();
  ArtShapes at(out, glm::scale(Unscaled(go), Vector3(k)));
  // The tumbling rock has a joint of its own, turning 90 and 60 degrees a second about two axes.
  // The shell and tail stay in the outer frame, so the tail holds its direction while the rock
  // spins.
  ArtShapes rock = at.Joint({0, 0, 0}, {t * 90, t * 60, 0});
  rock.Ball({0, 0, 0}, {1, 0.9f, 0.95f}, Color{0.45f, 0.25f, 0.18f, 1}, 0.1f);
  // Salts 1, 2 and 4 give the lumps unrelated x, y and z offsets of up to 0.35. They depend on the
  // lump's number alone, so the rock keeps its shape from frame to frame and two meteors have the
  // same lumps.
  for (int i = 0; i < 5; ++i)
    rock.Ball({(Hash(i, 1) - 0.5f) * 0.7f, (Hash(i, 2) - 0.5f) * 0.7f, (Hash(i, 4) - 0.5f) * 0.7f}, Vector3(0.45f),
              Color{0.35f, 0.2f, 0.15f, 1});
  // Glowing cracks and a fiery shell with a tail up where it came from.
  rock.Ball({0.2f, 0.1f, -0.3f}, Vector3(0.5f), Color{1, 0.6f, 0.1f, 1}, 1);
  at.Ball({0, 0, 0}, Vector3(1.35f), Color{1, 0.55f, 0.1f, 0.35f}, 1);
  // Size falls from 0.93 to 0.25 and alpha from 0.42 to 0.10 along the five puffs. Both formulas
  // turn negative at a seventh puff, so a longer tail needs gentler steps.
  for (int i = 1; i <= 5; ++i) {
    float f = static_cast<float>(i);
    at.Ball({0, 0.55f * f, 0.35f * f}, Vector3(1.1f - 0.17f * f), Color{1, 0.75f - 0.08f * f, 0.2f, 0.5f - 0.08f * f},
            1);
  }
}

void Block(const GameObject& go, std::vector<engine::ArtPart>& out, Color c, bool wrong) {
  // A chunky tile: a darker base and a top with a soft rim, deep enough in
  // tone that the bright green typed letters on it stand out; for a wrong
  // letter a white cross.
  ArtShapes at(out, go.transform()->localToWorldMatrix());
  // Right letters are darkened to 0.62 of their material's colour; a wrong block keeps its full
  // brightness, as its sign is the white cross.
  float deep = wrong ? 1.0f : 0.62f;
  // The three boxes step upwards and inwards: the base ends at 0.3, the middle at 0.5 and the cap
  // at 0.52. The different heights keep upper faces out of one plane, where they would flicker.
  at.Box({0, -0.1f, 0}, {1, 0.8f, 1}, Shade(c, 0.8f * deep));
  at.Box({0, 0.1f, 0}, {0.92f, 0.8f, 0.92f}, Shade(c, deep));
  at.Box({0, 0.42f, 0}, {0.78f, 0.2f, 0.78f}, Shade(c, 0.85f * deep));
  if (wrong) {
    // The bars span 0.5 to 0.6 in height and so stand clear of the cap, which ends at 0.52.
    at.Box({0, 0.55f, 0}, {0.75f, 0.1f, 0.14f}, Color{1, 1, 1, 1}, {0, 45, 0});
    at.Box({0, 0.55f, 0}, {0.75f, 0.1f, 0.14f}, Color{1, 1, 1, 1}, {0, -45, 0});
  }
}

void PodiumModel(const GameObject& go, std::vector<engine::ArtPart>& out, Color c) {
  ArtShapes at(out, go.transform()->localToWorldMatrix());
  at.Box({0, 0, 0}, {1, 1, 1}, c);
  // This plate reaches 0.505, a hair above the box's own top at 0.5. The two trims below are wider
  // than the box, so they show as bands round its edge.
  at.Box({0, 0.49f, 0}, {0.9f, 0.03f, 0.92f}, Shade(c, 1.15f));
  at.Box({0, 0.46f, 0}, {1.04f, 0.03f, 1.03f}, Color{1, 1, 1, 1});
  at.Box({0, 0.42f, 0}, {1.05f, 0.02f, 1.04f}, Color{0.95f, 0.3f, 0.4f, 1});
  // Stars on its sides.
  ArtShapes plain(out, Unscaled(go));
  // Drawn without the podium's scale, so the squares, stood on a corner by the 45 degree turn, are
  // not stretched on a tall podium. Their offsets are thus world units: at 0.41 out and 0.02 thick
  // they lie against the sides of a podium 0.8 wide.
  for (float x : {-0.41f, 0.41f}) {
    plain.Box({x, 0.7f, 0}, {0.02f, 0.22f, 0.22f}, Color{1, 1, 1, 1}, {45, 0, 0});
  }
}

void FinishLine(const GameObject& go, std::vector<engine::ArtPart>& out) {
  // A checkered band across the track under an arch of balloons.
  const engine::Transform* t = go.transform();
  Vector3 size = t->lossyScale();
  ArtShapes at(out, Unscaled(go));
  int squares = std::max(2, static_cast<int>(std::round(size.x / 0.25f)));
  float w = size.x / static_cast<float>(squares);
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < squares; ++i) {
      bool dark = (i + row) % 2 == 0;
      // The rows sit half a square either side of the centre, so the band is two squares deep and
      // does not use the object's own z size. The height does come from the object.
      at.Box({-size.x / 2 + w * (static_cast<float>(i) + 0.5f), 0, (static_cast<float>(row) - 0.5f) * w},
             {w, size.y, w}, dark ? Color{0.12f, 0.12f, 0.16f, 1} : Color{1, 1, 1, 1});
    }
  const Color post{0.95f, 0.95f, 1, 1};
  // High enough to stay above the win camera's view, which looks back at
  // the line from just past it.
  for (float x : {-size.x / 2 - 0.2f, size.x / 2 + 0.2f})
    at.Add(PrimitiveType::Cylinder, {x, 1.9f, 0}, {0.18f, 3.8f, 0.18f}, post);
  at.Box({0, 3.65f, 0}, {size.x + 0.6f, 0.45f, 0.15f}, Color{0.95f, 0.3f, 0.4f, 1});
  const Color balloons[] = {{1, 0.3f, 0.4f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.7f, 1, 1}, {0.5f, 0.85f, 0.35f, 1}};
  for (int i = 0; i < 9; ++i) {
    // Nine balloons divide the span into eight equal gaps, the first and last right above the
    // posts. Their small height differences come from the index and not the clock, so they hang
    // still.
    float x = -size.x / 2 - 0.2f + (size.x + 0.4f) * static_cast<float>(i) / 8;
    at.Ball({x, 4.05f + 0.08f * std::sin(static_cast<float>(i)), 0}, {0.35f, 0.42f, 0.35f}, balloons[i % 4], 0.1f);
  }
}

// LaneLines moves a line's centre 0.06 off the text. Half of this width is 0.025, which leaves
// 0.035 of free floor; widening the line eats into that gap, so change kClear along with it.
constexpr float kLaneLineWidth = 0.05f;

void TrackFloor(const GameObject& go, std::vector<engine::ArtPart>& out) {
  // The floor, its four lanes in two soft tones with white lines between,
  // and red-and-white kerbs along both sides.
  const engine::Transform* t = go.transform();
  Vector3 p = t->position(), size = t->lossyScale();
  // Only the position goes into the frame. The size is applied by hand to the parts, which lets
  // the lines and kerbs keep fixed widths on a floor of any width or length; the floor's rotation
  // plays no part.
  ArtShapes at(out, glm::translate(Matrix4(1.0f), p));
  float top = size.y / 2;
  // The track is a deep, friendly blue whatever its material says, so the
  // sentence's white and green letters stand out on it.
  const Color c{0.36f, 0.40f, 0.62f, 1};
  at.Box({0, 0, 0}, size, c);
  float left = -size.x / 2;
  std::vector<float> lines = GameArt::LaneLines(go);
  // LaneLines answers in world x, while the frame here is centred on the floor. Without this step
  // a floor that is not at x = 0 would have its lines shifted twice.
  for (float& x : lines) x -= p.x;  // in the floor's own x
  // Writing lane + 1 on the left avoids size() - 1, which would wrap round for an empty list.
  // Strips are built between neighbouring lines, so a line moved aside for the sentence takes the
  // edges of both its lanes with it.
  for (size_t lane = 0; lane + 1 < lines.size(); ++lane) {
    Color tone = lane % 2 ? Shade(c, 1.06f) : Shade(c, 0.97f);
    at.Box({(lines[lane] + lines[lane + 1]) / 2, top + 0.002f, 0}, {lines[lane + 1] - lines[lane], 0.004f, size.z},
           tone);
  }
  for (float x : lines) at.Box({x, top + 0.005f, 0}, {kLaneLineWidth, 0.006f, size.z}, Color{1, 1, 1, 1});
  int pieces = static_cast<int>(size.z / 1.0f);
  for (int i = 0; i < pieces; ++i) {
    float z = -size.z / 2 + static_cast<float>(i) + 0.5f;
    Color k = i % 2 ? Color{1, 1, 1, 1} : Color{0.95f, 0.25f, 0.3f, 1};
    // Centred 0.12 out and 0.24 wide, the kerb touches the floor's edge without covering any lane.
    // Its underside is level with the floor's and its top stands 0.1 higher.
    at.Box({left - 0.12f, 0.05f, z}, {0.24f, size.y + 0.1f, 1.0f}, k);
    at.Box({-left + 0.12f, 0.05f, z}, {0.24f, size.y + 0.1f, 1.0f}, k);
  }
}

void RaceScenery(const GameObject& floor, std::vector<engine::ArtPart>& out) {
  const engine::Transform* t = floor.transform();
  Vector3 p = t->position(), size = t->lossyScale();
  // Scenery is laid out in world coordinates. It follows the floor's x and z, but its heights are
  // fixed numbers, so the track is expected near y = 0.
  ArtShapes at(out, Matrix4(1.0f));
  // Planting starts 20 before the floor and ends 40 past it. The meadow is 120 longer than that
  // range, 60 at each end, so its edges lie well behind the last trees.
  float z0 = p.z - size.z / 2 - 20, z1 = p.z + size.z / 2 + 40;
  // Meadows on both sides, a little below the track.
  at.Box({p.x, -0.32f, (z0 + z1) / 2}, {160, 0.04f, z1 - z0 + 120}, Color{0.48f, 0.80f, 0.36f, 1});
  float edge = size.x / 2 + 0.6f;
  for (int i = 0; z0 + static_cast<float>(i) * 4 < z1; ++i) {
    float z = z0 + static_cast<float>(i) * 4;
    for (int side = 0; side < 2; ++side) {
      float sign = side ? 1.0f : -1.0f;
      // A tree stands between 2.1 and 8.1 from the floor's edge, clear of the 0.24 wide kerb. The
      // salts used in this loop are at least two apart, so the two sides, which add 0 or 1, do not
      // share numbers.
      float x = p.x + sign * (edge + 1.5f + Hash(i, side) * 6);
      Tree(at, x, z + Hash(i, side + 7) * 2, 0.8f + Hash(i, side + 11) * 0.6f, i + side);
      Flower(at, p.x + sign * (edge + 0.3f + Hash(i, side + 13) * 1.0f), z + 1.3f, i * 3 + side);
      Flower(at, p.x + sign * (edge + 0.6f + Hash(i, side + 17) * 1.2f), z + 2.9f, i * 5 + side + 1);
    }
  }
  // Hills and clouds far off, softened by the haze.
  for (int i = 0; i < 7; ++i) {
    float x = p.x - 60 + static_cast<float>(i) * 20 + Hash(i, 21) * 8;
    // The centres lie at y = -4, so what shows above the meadow is the upper part of a very large
    // ball, a rounded hill.
    at.Ball({x, -4, z1 + 20 + Hash(i, 23) * 20}, {34 + Hash(i, 25) * 20, 22 + Hash(i, 27) * 14, 24},
            i % 2 ? Color{0.40f, 0.72f, 0.40f, 1} : Color{0.35f, 0.65f, 0.45f, 1});
  }
  // Clouds start 12 apart and shift by at most 6, so they spread over the sky without swapping
  // places. Their height, 14 to 22, is far above the finish arch.
  for (int i = 0; i < 8; ++i)
    Cloud(at, {p.x - 40 + static_cast<float>(i) * 12 + Hash(i, 31) * 6, 14 + Hash(i, 33) * 8, p.z + Hash(i, 35) * 80},
          1.3f + Hash(i, 37));
}

void Arena(const GameObject& go, std::vector<engine::ArtPart>& out, Color c) {
  const engine::Transform* t = go.transform();
  Vector3 p = t->position(), size = t->lossyScale();
  ArtShapes at(out, glm::translate(Matrix4(1.0f), p));
  at.Box({0, 0, 0}, size, c);
  // The arena's upper face is the level the rest is built from. The scorched land ends 0.03 below
  // it, close enough to look joined but not in the same plane.
  float top = size.y / 2;
  // Scorched land out to the horizon, a little below the arena.
  at.Box({0, top - 0.08f, 0}, {400, 0.1f, 400}, Shade(c, 0.8f));
  float time = engine::Time::time();
  // Glowing cracks of lava and dark rocks about the ring.
  for (int i = 0; i < 14; ++i) {
    // The factor 0.9 holds the middle of a crack within 45 percent of the floor's size from its
    // centre.
    float x = (Hash(i, 41) - 0.5f) * size.x * 0.9f, z = (Hash(i, 43) - 0.5f) * size.z * 0.9f;
    // Runs from 0.5 to 1, with the crack's number shifting the phase so they do not glow in
    // unison. The green channel then moves between 0.325 and 0.55, a change from red to orange.
    float pulse = 0.75f + 0.25f * std::sin(time * 2 + static_cast<float>(i));
    at.Add(PrimitiveType::Cube, {x, top + 0.005f, z}, {2.2f + Hash(i, 45) * 2, 0.01f, 0.12f},
           Color{1, 0.45f * pulse + 0.1f, 0.05f, 1}, {0, Hash(i, 47) * 180, 0}, 1);
  }
  for (int i = 0; i < 16; ++i) {
    // Sixteen even steps of 22.5 degrees put rocks on all sides; the random radius of 9 to 13
    // hides the regular spacing. The ring is centred 4 further along z than the floor, and the
    // torches' ring 6 further.
    float a = 6.2831853f * static_cast<float>(i) / 16;
    float r = 9 + Hash(i, 51) * 4;
    at.Ball({std::cos(a) * r, top, std::sin(a) * r + 4}, Vector3(1.5f + Hash(i, 53) * 2, 1 + Hash(i, 55) * 2.5f, 1.8f),
            Color{0.28f, 0.18f, 0.22f, 1});
  }
  for (int i = 0; i < 5; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 5 + 0.4f;
    Vector3 torch{std::cos(a) * 7, top, std::sin(a) * 7 + 6};
    at.Add(PrimitiveType::Cylinder, torch + Vector3(0, 0.6f, 0), {0.2f, 1.2f, 0.2f}, Color{0.3f, 0.22f, 0.2f, 1});
    at.Ball(torch + Vector3(0, 1.35f + 0.05f * std::sin(time * 9 + i), 0), {0.35f, 0.5f, 0.35f},
            Color{1, 0.7f, 0.2f, 1}, 1);
  }
}

void MenuGround(const GameObject& go, std::vector<engine::ArtPart>& out) {
  // A meadow path that slides by under the running bear: the material's
  // scroll is the ground's distance run.
  float offset = 0;
  // One whole unit of texture scroll counts as 8 world units of running. Without a renderer or
  // material the offset stays 0 and the meadow stands still.
  if (auto* r = go.GetComponent<engine::MeshRenderer>(); r && r->sharedMaterial())
    offset = r->sharedMaterial()->mainTextureOffset().x * 8;
  ArtShapes at(out, Matrix4(1.0f));
  at.Box({0, -0.05f, 10}, {80, 0.1f, 40}, Color{0.48f, 0.80f, 0.36f, 1});
  at.Box({0, 0.0f, 0}, {80, 0.02f, 1.6f}, Color{0.93f, 0.82f, 0.6f, 1});
  // Dashes lie 2 apart, so the shift can fall back from 2 to 0 unseen: at that moment each dash
  // takes its neighbour's place. An offset of 5 gives a shift of 1.
  float shift = std::fmod(offset, 2.0f);
  for (int i = -12; i <= 12; ++i) {
    float x = static_cast<float>(i) * 2 - shift;
    at.Box({x, 0.012f, 0}, {0.8f, 0.01f, 0.1f}, Color{1, 1, 1, 1});
  }
  // Trees move at half the speed of the path and clouds at a tenth, which makes them look further
  // away.
  float far = std::fmod(offset * 0.5f, 6.0f);
  for (int i = -6; i <= 6; ++i) {
    // Adds the number of tree spacings already passed, so a tree keeps its looks when the slots
    // jump back. At offset 11.9 tree 1 is in slot 1 at x = 0.05; at 12.1 the shift has restarted,
    // and slot 0 at x = -0.05 again has id 1. Using the slot number alone would make trees change
    // shape at each wrap.
    int id = i + static_cast<int>(std::floor(offset * 0.5f / 6.0f));
    Tree(at, static_cast<float>(i) * 6 - far, 5 + Hash(id, 61) * 3, 0.9f + Hash(id, 63) * 0.5f, id & 7);
    Flower(at, static_cast<float>(i) * 6 - far + 2, 1.4f + Hash(id, 65), id);
  }
  for (int i = 0; i < 5; ++i)
    Cloud(at, {-14 + static_cast<float>(i) * 7 - std::fmod(offset * 0.1f, 7.0f), 4.5f + Hash(i, 67) * 1.5f, 18}, 0.6f);
}

bool BearBody(const GameObject* go) {
  if (!go) return false;
  auto* r = go->GetComponent<engine::SkinnedMeshRenderer>();
  return r && r->mesh == "bear";
}

}  // namespace

// The order of the tests matters. A skinned model is decided by its mesh and an unknown one stays
// plain, whatever its name. Accessories come next, before names are looked at, so an item called
// like a scene object is still taken as worn.
ArtKind GameArt::KindOf(const GameObject& go) {
  if (auto* skin = go.GetComponent<engine::SkinnedMeshRenderer>()) {
    if (skin->mesh == "bear") return ArtKind::Bear;
    if (skin->mesh == "fire_elemental") return ArtKind::FireElemental;
    return ArtKind::Plain;
  }
  if (const engine::Transform* parent = go.transform()->parent()) {
    const std::string& group = parent->gameObject()->name;
    const engine::Transform* owner = parent->parent();
    // An item counts when its parent is one of the two groups and its grandparent is a racer's
    // bear. A group of the same name under something else is not matched.
    if ((group == "Hats" || group == "Glasses") && owner && BearBody(owner->gameObject()))
      return ArtKind::BearAccessory;
  }
  if (go.GetComponent<::Podium>()) return ArtKind::Podium;
  const std::string& n = go.name;
  if (n == "Menu Bear") return ArtKind::MenuBear;
  // The name alone is too common to go by, so the texture must match as well; other backgrounds
  // end up plain.
  if (n == "Background") {
    auto* r = go.GetComponent<engine::MeshRenderer>();
    if (r && r->sharedMaterial() && r->sharedMaterial()->mainTexture() == "menu_ground") return ArtKind::MenuGround;
  }
  if (n == "Block" || n == "Block Marker") return ArtKind::LetterBlock;
  if (n == "Wrong Block") return ArtKind::WrongBlock;
  if (n == "Finish Line") return ArtKind::FinishLine;
  if (n == "Track Floor") return ArtKind::TrackFloor;
  if (n == "Arena Floor") return ArtKind::ArenaFloor;
  if (n == "Skull" || n == "Hand Skull") return ArtKind::Skull;
  if (n == "Meteor") return ArtKind::Meteor;
  return ArtKind::Plain;
}

std::string GameArt::Worn(const GameObject& body, const std::string& group) {
  const engine::Transform* t = body.transform();
  for (int i = 0; i < t->childCount(); ++i) {
    const GameObject* g = t->GetChild(i)->gameObject();
    // Skips inactive groups. If an active one has no active item, the search goes on to later
    // children, and with several active items the first child wins.
    if (g->name != group || !g->activeSelf()) continue;
    for (int j = 0; j < g->transform()->childCount(); ++j) {
      const GameObject* item = g->transform()->GetChild(j)->gameObject();
      if (item->activeSelf()) return item->name;
    }
  }
  return "";
}

std::optional<std::pair<float, float>> GameArt::FloorTextBand(const GameObject& floor) {
  const engine::Transform* parent = floor.transform()->parent();
  if (!parent) return std::nullopt;
  // The sentence is a sibling of the floor, not its child. The first object of that name settles
  // the answer, even if it has no RectTransform.
  for (const engine::Transform* child : parent->children()) {
    const GameObject* go = child->gameObject();
    if (go->name != "Floor Text") continue;
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    // The text lies flat and runs along the track, so its height is across it.
    const float half = rect->sizeDelta().y * child->lossyScale().y / 2;
    const float x = child->position().x;
    return std::make_pair(x - half, x + half);
  }
  return std::nullopt;
}

std::vector<float> GameArt::LaneLines(const GameObject& floor) {
  // Lanes one wide, centred on the racers' x = -1, 0, 1, 2.
  const float centre = floor.transform()->position().x;
  std::vector<float> lines;
  // Five lines bound four lanes. A floor centred at 0.5 gets lines at -1.5, -0.5, 0.5, 1.5 and
  // 2.5, which puts the racers in the middle of their lanes.
  for (int line = 0; line <= 4; ++line) lines.push_back(centre - 2.0f + static_cast<float>(line));
  // The sentence printed along the floor must not have a line through its
  // letters: a line under its band moves just past the band's nearer edge.
  if (auto band = FloorTextBand(floor)) {
    constexpr float kClear = 0.06f;
    const float from = band->first, to = band->second;
    for (float& x : lines) {
      // With a band from 0.2 to 0.9, a line at 0.5 is 0.3 from the left edge and 0.4 from the
      // right, so it moves to 0.14. An exact tie goes right. Lines stay in ascending order, which
      // TrackFloor needs to get lane widths that are not negative.
      if (x > from - kClear && x < to + kClear) x = (x - from < to - x) ? from - kClear : to + kClear;
    }
  }
  return lines;
}

// The result tells whether the object has been dealt with. False leaves it to be drawn as its own
// primitive; true with nothing added, as for accessories, hides it.
bool GameArt::DrawObject(const GameObject& go, std::vector<engine::ArtPart>& out) {
  // May be null, for example on a skinned bear. MaterialColour copes with that, so each case below
  // brings its own fallback colour.
  auto* mesh = go.GetComponent<engine::MeshRenderer>();
  switch (KindOf(go)) {
    case ArtKind::Plain:
      return false;
    case ArtKind::BearAccessory:
      return true;  // the bear wears it
    case ArtKind::Bear:
      Bear(go, out, MaterialColour(go.GetComponent<engine::SkinnedMeshRenderer>(), {0.78f, 0.53f, 0.23f, 1}));
      return true;
    case ArtKind::MenuBear: {
      // Runs to the right across the menu, on the spot.
      BearPose pose = BearPose::For("Run", engine::Time::time(), 0.6f);
      if (auto* animator = go.GetComponent<engine::Animator>(); animator && animator->isActiveAndEnabled()) {
        engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
        if (!info.name.empty()) pose = BearPose::For(info.name, info.normalizedTime * info.length, info.length);
      }
      // The frame starts from the identity, so the object's own transform is ignored and the bear
      // stands at the world's origin, where MenuGround lays its path. The quarter turn about y
      // points its front from +z to +x.
      Matrix4 m = glm::rotate(Matrix4(1.0f), glm::radians(90.0f), Vector3(0, 1, 0));
      ArtShapes at(out, glm::scale(m, Vector3(1.3f)));
      // The menu's bear has no skin of its own: it wears the game's honey.
      Color honey{0.78f, 0.53f, 0.23f, 1};
      // A missing material and a plain white one both lead to honey: the first through the
      // fallback, the second through the comparison below.
      Color skin = MaterialColour(mesh, honey);
      // It wears what the player chose in the shop (its "Hats" and "Glasses").
      BearArt::Build(at, skin == Color::White() ? honey : skin, GameArt::Worn(go, "Hats"), GameArt::Worn(go, "Glasses"),
                     pose);
      return true;
    }
    case ArtKind::MenuGround:
      MenuGround(go, out);
      return true;
    case ArtKind::LetterBlock:
      Block(go, out, MaterialColour(mesh, {0.35f, 0.75f, 0.35f, 1}), false);
      return true;
    case ArtKind::WrongBlock:
      Block(go, out, MaterialColour(mesh, {0.9f, 0.25f, 0.2f, 1}), true);
      return true;
    case ArtKind::Podium:
      PodiumModel(go, out, MaterialColour(mesh, {0.95f, 0.8f, 0.3f, 1}));
      return true;
    case ArtKind::FinishLine:
      FinishLine(go, out);
      return true;
    case ArtKind::TrackFloor:
      TrackFloor(go, out);
      return true;
    case ArtKind::FireElemental:
      FireElemental(go, out);
      return true;
    case ArtKind::Skull:
      Skull(go, out);
      return true;
    case ArtKind::Meteor:
      Meteor(go, out);
      return true;
    case ArtKind::ArenaFloor:
      Arena(go, out, MaterialColour(mesh, {0.3f, 0.2f, 0.2f, 1}));
      return true;
  }
  // The switch has no default, so a compiler that checks enum switches can point out a new ArtKind
  // without a case. Such a value ends here and is drawn plain.
  return false;
}

void GameArt::DrawScenery(const engine::World& world, std::vector<engine::ArtPart>& out) {
  for (engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
    if (r->isVisible() && r->gameObject()->name == "Track Floor") RaceScenery(*r->gameObject(), out);
  }
}

engine::SkyLook GameArt::Sky(const engine::World& world) {
  engine::SkyLook sky;
  // One boss mesh anywhere in the result is enough for the volcano look; its fog closes in at half
  // the distance of the daytime sky's.
  for (engine::SkinnedMeshRenderer* r : world.FindObjectsOfType<engine::SkinnedMeshRenderer>()) {
    if (r->mesh == "fire_elemental") {
      // A dusky volcano sky.
      sky.top = {0.22f, 0.12f, 0.35f, 1};
      sky.horizon = {0.95f, 0.50f, 0.35f, 1};
      sky.fogStart = 15;
      sky.fogEnd = 60;
      return sky;
    }
  }
  sky.top = {0.30f, 0.62f, 0.98f, 1};
  sky.horizon = {0.80f, 0.92f, 1.0f, 1};
  sky.fogStart = 30;
  sky.fogEnd = 120;
  return sky;
}

std::optional<engine::StageView> GameArt::Stage(const engine::World& world) {
  // The menu is recognised by its visible bear. Without one the result is empty, and no stage view
  // is asked for.
  for (engine::MeshRenderer* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
    if (r->isVisible() && r->gameObject()->name == "Menu Bear") {
      // The bear in the band between the level bar and the Play button.
      return engine::StageView{{0, 1.9f, -12.0f}, {0, 0.1f, 0}, 36};
    }
  }
  return std::nullopt;
}

bool GameArt::DrawSprite(const engine::Image& image, const engine::Rect& rect, Color tint, engine::Painter2D& painter) {
  return SpriteArt::Paint(image, rect, tint, painter);
}
