#include "engine/ui/GameFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

GameFrame GameFrame::Fit(int windowWidth, int windowHeight, float layoutWidth, float layoutHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || layoutWidth <= 0 || layoutHeight <= 0) return {};
  const float scale = std::min(static_cast<float>(windowWidth) / layoutWidth,
                               static_cast<float>(windowHeight) / layoutHeight);
  // Rounded to whole pixels and never past the window, so the frame's own
  // side is exactly the window's and the bars share the rest evenly.
  GameFrame f;
  f.width = std::clamp(static_cast<int>(std::lround(layoutWidth * scale)), 1, windowWidth);
  f.height = std::clamp(static_cast<int>(std::lround(layoutHeight * scale)), 1, windowHeight);
  f.x = (windowWidth - f.width) / 2;
  f.y = (windowHeight - f.height) / 2;
  return f;
}

}  // namespace engine
