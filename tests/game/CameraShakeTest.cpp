// The camera's shake is a knock, not a strobe: it never dips below its
// resting place (through the ground), swings at most a few times a second
// and ends where it began.
#include <gtest/gtest.h>

#include <cmath>

#include "game/race/Shaker.h"

TEST(CameraShake, StaysAboveItsRestSwingsSlowlyAndEndsAtRest) {
  struct Case {
    float duration, magnitude;
  } cases[] = {{0.2f, 0.2f}, {0.3f, 0.3f}, {0.7f, 0.7f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    int reversals = 0;
    float lastX = 0, lastDx = 0;
    for (int f = 0; f <= static_cast<int>(c.duration * 60) + 2; ++f) {
      engine::Vector3 o = Shaker::Offset(static_cast<float>(f) / 60.0f, c.duration, c.magnitude);
      EXPECT_GE(o.y, 0.0f) << "frame " << f << ": the camera went below its rest";
      EXPECT_LE(std::abs(o.x), c.magnitude + 1e-4f);
      EXPECT_EQ(o.z, 0.0f);
      float dx = o.x - lastX;
      if (dx * lastDx < 0) ++reversals;
      if (dx != 0) lastDx = dx;
      lastX = o.x;
    }
    // Two reversals make one swing; at most three swings a second.
    EXPECT_LE(reversals, static_cast<int>(std::ceil(c.duration * 3 * 2)) + 1);
    engine::Vector3 end = Shaker::Offset(c.duration, c.duration, c.magnitude);
    EXPECT_EQ(end.x, 0.0f);
    EXPECT_EQ(end.y, 0.0f);
  }
}
