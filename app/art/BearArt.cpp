/*
 * Builds a bear from primitives, posed by the angles and heights of a BearPose. Build sets up a
 * tree of joints: the root carries the lift, the body and legs hang from the root, and the arms
 * and head hang from the body. Leaning therefore moves the arms and head but leaves the legs
 * standing. Glasses and Hat then add their shapes in the head's space, so they follow its tilt.
 */
#include "app/art/BearArt.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

const Color kCream{1.0f, 0.93f, 0.80f, 1};
const Color kInk{0.10f, 0.08f, 0.12f, 1};
const Color kWhite{1, 1, 1, 1};

// Positions are relative to the head joint, where the skull's top is at about y = 0.2. A name that
// matches no branch adds nothing.
void Hat(ArtShapes& head, std::string_view hat) {
  if (hat == "Cap") {
    const Color red{0.92f, 0.22f, 0.25f, 1};
    head.Ball({0, 0.12f, 0}, {0.38f, 0.22f, 0.38f}, red);
    head.Add(PrimitiveType::Cylinder, {0, 0.1f, 0.2f}, {0.26f, 0.02f, 0.2f}, red);
    head.Ball({0, 0.23f, 0}, {0.06f, 0.06f, 0.06f}, kWhite);
  } else if (hat == "Crown") {
    const Color gold{1.0f, 0.80f, 0.15f, 1};
    head.Add(PrimitiveType::Cylinder, {0, 0.2f, 0}, {0.3f, 0.1f, 0.3f}, gold, {0, 0, 0}, 0.15f);
    for (int i = 0; i < 5; ++i) {
      // Five points share the full circle, 72 degrees apart.
      float a = 6.2831853f * static_cast<float>(i) / 5;
      head.Box({0.13f * std::cos(a), 0.28f, 0.13f * std::sin(a)}, {0.06f, 0.1f, 0.06f}, gold, {0, 45, 0});
      head.Ball({0.13f * std::cos(a), 0.34f, 0.13f * std::sin(a)}, {0.05f, 0.05f, 0.05f},
                i % 2 ? Color{0.3f, 0.6f, 1, 1} : Color{1, 0.25f, 0.4f, 1}, 0.3f);
    }
  } else if (hat == "Beanie") {
    const Color blue{0.25f, 0.55f, 0.95f, 1};
    head.Ball({0, 0.1f, -0.01f}, {0.42f, 0.3f, 0.42f}, blue);
    head.Add(PrimitiveType::Cylinder, {0, 0.04f, 0}, {0.43f, 0.05f, 0.43f}, Color{0.95f, 0.95f, 1, 1});
    head.Ball({0, 0.27f, 0}, {0.12f, 0.12f, 0.12f}, Color{1, 0.85f, 0.2f, 1});
  } else if (hat == "Top Hat") {
    head.Add(PrimitiveType::Cylinder, {0, 0.13f, 0}, {0.42f, 0.03f, 0.42f}, kInk);
    head.Add(PrimitiveType::Cylinder, {0, 0.28f, 0}, {0.26f, 0.3f, 0.26f}, kInk);
    head.Add(PrimitiveType::Cylinder, {0, 0.17f, 0}, {0.27f, 0.05f, 0.27f}, Color{0.9f, 0.2f, 0.3f, 1});
  } else if (hat == "Party Hat") {
    // A cone of stacked rings, stripes in two colours.
    for (int i = 0; i < 6; ++i) {
      // The rings narrow from 0.3 at the bottom to about 0.07 at the sixth. Each is as tall as the
      // step between them, 0.055, so no gap shows.
      float w = 0.3f * (1 - static_cast<float>(i) / 6.5f);
      head.Add(PrimitiveType::Cylinder, {0, 0.14f + 0.055f * static_cast<float>(i), 0}, {w, 0.055f, w},
               i % 2 ? Color{1, 0.85f, 0.2f, 1} : Color{0.95f, 0.35f, 0.75f, 1});
    }
    head.Ball({0, 0.48f, 0}, {0.09f, 0.09f, 0.09f}, Color{0.3f, 0.85f, 1, 1}, 0.2f);
  }
}

void Glasses(ArtShapes& head, std::string_view glasses) {
  // The eyes sit at z ≈ 0.17 on the head's front.
  if (glasses == "Eyes") {
    // Big cartoon eyes on stalks of surprise.
    for (float x : {-0.08f, 0.08f}) {
      head.Ball({x, 0.05f, 0.17f}, {0.13f, 0.13f, 0.08f}, kWhite);
      // The white ends at z = 0.21, so a pupil centred there stands half out of it.
      head.Ball({x, 0.04f, 0.21f}, {0.06f, 0.06f, 0.03f}, kInk);
    }
  } else if (glasses == "Shades") {
    for (float x : {-0.08f, 0.08f}) head.Box({x, 0.04f, 0.19f}, {0.12f, 0.07f, 0.02f}, kInk);
    head.Box({0, 0.06f, 0.19f}, {0.3f, 0.02f, 0.02f}, kInk);
  } else if (glasses == "Round Glasses") {
    for (float x : {-0.08f, 0.08f}) {
      // A cylinder stands along y; a quarter turn about x makes its flat face look forward. The
      // lens reaches z = 0.201, just in front of the rim's 0.195.
      head.Add(PrimitiveType::Cylinder, {x, 0.04f, 0.19f}, {0.12f, 0.01f, 0.12f}, Color{0.6f, 0.35f, 0.15f, 1},
               {90, 0, 0});
      head.Add(PrimitiveType::Cylinder, {x, 0.04f, 0.195f}, {0.09f, 0.012f, 0.09f}, Color{0.8f, 0.95f, 1, 1},
               {90, 0, 0});
    }
    head.Box({0, 0.05f, 0.19f}, {0.06f, 0.015f, 0.015f}, Color{0.6f, 0.35f, 0.15f, 1});
  } else if (glasses == "Star Glasses") {
    const Color pink{1, 0.35f, 0.65f, 1};
    for (float x : {-0.08f, 0.08f}) {
      // Two equal squares, one turned by 45 degrees, make an eight-pointed star.
      head.Box({x, 0.04f, 0.19f}, {0.09f, 0.09f, 0.02f}, pink, {0, 0, 45});
      head.Box({x, 0.04f, 0.19f}, {0.09f, 0.09f, 0.02f}, Color{1, 0.85f, 0.2f, 1}, {0, 0, 0});
    }
  }
}

}  // namespace

void BearArt::Build(const ArtShapes& at, Color skin, std::string_view hat, std::string_view glasses,
                    const BearPose& pose) {
  Color belly = Mix(skin, kCream, 0.55f);
  Color dark = Mix(skin, kInk, 0.35f);
  ArtShapes root = at.Joint({0, pose.lift, 0});
  // The body tips forward from the hips.
  ArtShapes body = root.Joint({0, 0.2f, 0}, {pose.lean, 0, 0});
  // Squash scales heights only, and the shoulder and neck joints use it too, so arms and head sink
  // with the body: at 0.88 the neck drops from 0.44 to about 0.39.
  float s = pose.squash;
  body.Ball({0, 0.17f * s, 0}, {0.44f, 0.40f * s, 0.38f}, skin);
  body.Ball({0, 0.15f * s, 0.11f}, {0.28f, 0.28f * s, 0.18f}, belly);

  // Legs swing from the hips.
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -0.11f : 0.11f;
    float swing = side == 0 ? pose.leftLeg : pose.rightLeg;
    // A positive turn about x tips what is above a joint forward and what hangs below it back. The
    // minus makes a positive swing bring the foot forward.
    ArtShapes leg = root.Joint({x, 0.2f, 0}, {-swing, 0, 0});
    leg.Add(PrimitiveType::Capsule, {0, -0.1f, 0}, {0.14f, 0.22f, 0.14f}, skin);
    leg.Ball({0, -0.19f, 0.04f}, {0.15f, 0.08f, 0.2f}, dark);
  }
  // Arms swing from the shoulders, or rise sideways to cheer.
  for (int side = 0; side < 2; ++side) {
    float sign = side == 0 ? -1.0f : 1.0f;
    float swing = side == 0 ? pose.leftArm : pose.rightArm;
    // The sign mirrors the turn about z, so both arms rise outwards: 0 hangs down, 90 points
    // sideways and 140 is well above the shoulder.
    ArtShapes arm = body.Joint({0.2f * sign, 0.28f * s, 0}, {-swing, 0, sign * pose.armsUp});
    arm.Add(PrimitiveType::Capsule, {0, -0.1f, 0}, {0.11f, 0.24f, 0.11f}, skin);
    arm.Ball({0, -0.2f, 0}, {0.11f, 0.1f, 0.11f}, dark);
  }

  ArtShapes head = body.Joint({0, 0.44f * s, 0.02f}, {pose.headTilt, 0, 0});
  head.Ball({0, 0.04f, 0}, {0.36f, 0.33f, 0.33f}, skin);
  for (float x : {-0.13f, 0.13f}) {
    head.Ball({x, 0.17f, -0.02f}, {0.12f, 0.12f, 0.07f}, skin);
    // The inner ear reaches z = 0.025, ahead of the outer ear's 0.015, or it would be hidden
    // inside.
    head.Ball({x, 0.17f, 0.0f}, {0.07f, 0.07f, 0.05f}, belly);
  }
  head.Ball({0, -0.03f, 0.15f}, {0.16f, 0.11f, 0.1f}, belly);
  head.Ball({0, 0.0f, 0.2f}, {0.06f, 0.045f, 0.04f}, kInk);
  // The "Eyes" accessory brings its own whites and pupils, which take the place of these.
  if (glasses != "Eyes") {
    for (float x : {-0.075f, 0.075f}) {
      head.Ball({x, 0.06f, 0.155f}, {0.055f, 0.065f, 0.03f}, kInk);
      // The glint is shifted the same way on both eyes, as if from one light, and stands 0.003
      // proud of the eye.
      head.Ball({x + 0.012f, 0.075f, 0.168f}, {0.018f, 0.018f, 0.01f}, kWhite, 0.5f);
    }
  }
  // Rosy cheeks.
  for (float x : {-0.11f, 0.11f}) head.Ball({x, -0.02f, 0.13f}, {0.06f, 0.04f, 0.02f}, Color{1, 0.55f, 0.6f, 1});
  Glasses(head, glasses);
  Hat(head, hat);
}
