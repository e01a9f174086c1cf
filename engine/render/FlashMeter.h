#pragma once
#include <deque>
#include <vector>

#include "engine/platform/Image.h"

namespace engine {

// Counts flashes the way the general flash threshold of WCAG 2.3.1 does:
// a flash is a pair of opposing changes of at least a tenth of the full
// relative luminance in the average of a large area, and no area may flash
// more than three times in any one second. The picture is cut into a 3 × 3
// grid (each cell about a ninth of the screen, larger than the guideline's
// "small area") and the whole screen counts as an area too.
class FlashMeter {
 public:
  static constexpr int kGrid = 3;
  static constexpr float kChange = 0.10f;

  // Adds the picture shown at `seconds` (rows top to bottom, RGBA).
  void AddFrame(const platform::Image& picture, double seconds);
  // The most flashes any area showed within one second so far.
  int maxFlashesPerSecond() const { return maxFlashes_; }
  int frames() const { return frames_; }
  void Reset();

  // The relative luminance (0 dark .. 1 white) of each area of a picture:
  // the grid's cells row by row, then the whole picture.
  static std::vector<float> AreaLuminance(const platform::Image& picture);

 private:
  struct Area {
    bool started = false;
    int direction = 0;  // the last change: +1 brighter, -1 darker, 0 none yet
    float extreme = 0;  // the brightest (or darkest) since that change
    float low = 0, high = 0;  // before the first change
    std::deque<double> changes;  // times of changes within the last second
  };
  std::vector<Area> areas_;
  int maxFlashes_ = 0;
  int frames_ = 0;
};

}  // namespace engine
