#include "app/art/BearPose.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// 0..1 through a repeating cycle.
float Phase(float seconds, float cycle) {
  if (cycle <= 0) return 0;
  float f = std::fmod(seconds / cycle, 1.0f);
  return f < 0 ? f + 1 : f;
}

}  // namespace

BearPose BearPose::For(std::string_view state, float seconds, float cycle) {
  BearPose p;
  if (state == "Run") {
    // One stride of each leg a cycle; arms swing against the legs, and the
    // body bounces twice, once off each foot.
    float a = 2 * kPi * Phase(seconds, cycle > 0 ? cycle : 0.6f);
    p.leftLeg = 40 * std::sin(a);
    p.rightLeg = -p.leftLeg;
    p.leftArm = -45 * std::sin(a);
    p.rightArm = -p.leftArm;
    p.lift = 0.05f * std::abs(std::sin(a));
    p.lean = 10;
  } else if (state == "Victory") {
    // Two happy jumps a cycle, arms high; the legs tuck in the air and the
    // body squashes a little on landing.
    float f = Phase(seconds * 2, cycle > 0 ? cycle : 1.2f);
    float h = 4 * f * (1 - f);
    p.lift = 0.35f * h;
    p.armsUp = 140 + 20 * h;
    p.leftLeg = p.rightLeg = 25 * h;
    p.squash = 1 - 0.12f * std::max(0.0f, 1 - h * 4);
    p.headTilt = -10 * h;
  } else if (state == "Lose") {
    // Head bowed, shoulders dropped, arms hanging in front, a slow sigh.
    float s = std::sin(2 * kPi * Phase(seconds, cycle > 0 ? cycle : 1.6f));
    p.headTilt = 28 + 4 * s;
    p.lean = 12;
    p.leftArm = p.rightArm = 15;
    p.squash = 0.93f + 0.02f * s;
  } else {
    // Idle: a gentle breath.
    float s = std::sin(2 * kPi * Phase(seconds, cycle > 0 ? cycle : 1.0f));
    p.squash = 1 + 0.02f * s;
    p.leftArm = 4 * s;
    p.rightArm = -4 * s;
  }
  return p;
}
