#pragma once
#include <string_view>

// Where a bear's limbs are at a moment of one of its animator's states:
// angles in degrees (positive swings a limb forward), lengths in the bear's
// units (it stands about 0.9 tall).
struct BearPose {
  float leftLeg = 0, rightLeg = 0;
  float leftArm = 0, rightArm = 0;
  // Arms raised sideways: 0 hanging, 160 high over the head.
  float armsUp = 0;
  float lift = 0;      // the whole bear off the ground (a jump, the run's bounce)
  float lean = 0;      // the body tipped forward
  float headTilt = 0;  // the head bowed forward
  float squash = 1;    // body height factor (a landing, a sigh)

  // The pose of a state ("Idle", "Run", "Victory", "Lose"; anything else
  // stands idle) `seconds` after it began; `cycle` is the state's clip length.
  static BearPose For(std::string_view state, float seconds, float cycle);
};
