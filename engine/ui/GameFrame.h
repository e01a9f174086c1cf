#pragma once

namespace engine {

// The part of a window the game draws in: the 1080 × 1920 portrait layout
// fitted whole, centred, as large as the window allows. What is left over
// (at the sides of a landscape window, above and below a very tall one)
// shows as bars, so every screen, popup and the 3-D view keep their shape
// and nothing a child must press falls off the edge.
struct GameFrame {
  int x = 0;  // from the window's left, pixels
  int y = 0;  // from the window's bottom, pixels
  int width = 0;
  int height = 0;

  // The frame for a window of the given drawable size; an empty window
  // gives an empty frame.
  static GameFrame Fit(int windowWidth, int windowHeight, float layoutWidth = 1080, float layoutHeight = 1920);

  bool Contains(float px, float py) const {
    return px >= static_cast<float>(x) && py >= static_cast<float>(y) && px < static_cast<float>(x + width) &&
           py < static_cast<float>(y + height);
  }
  bool operator==(const GameFrame&) const = default;
};

}  // namespace engine
