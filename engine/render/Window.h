#pragma once
#include <memory>
#include <string>

#include "engine/ui/GameFrame.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  int width = 540;  // the phone's 1080 × 1920 layout at half size
  int height = 960;
  std::string title = "Glyph Dash";
  // Keys, text and the pointer go to the engine's Input and the system
  // keyboard. A script drives the input itself, so it turns this off.
  bool feedInput = true;
  // Vsync and at most 60 frames a second. A script's manual clock runs as
  // fast as it can, its frames shown as they come.
  bool paced = true;
  // Where the sound files are; empty for a silent window (scripts run
  // faster than real time, so they stay silent).
  std::string soundFolder;
  // Where the sprites' pictures are (NAME.png); empty: plain shapes.
  std::string spriteFolder;
};

// The desktop window with its OpenGL 3.3 core context. It turns SDL's
// events into the engine's input (keys, typed text for the system keyboard,
// the pointer in screen pixels with the origin at the bottom left) and keeps
// Screen's size equal to the game's frame: the portrait layout fitted whole
// into the drawable area, with bars beside or above it. The pointer counts
// from the frame's corner. F11 switches full screen.
class Window {
 public:
  // Whether a desktop session to open a window on seems to exist.
  static bool DisplayAvailable();
  // Null with a one-line reason when no window or context could be made.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event. False once the player closed the window.
  bool PumpEvents();
  // Shows the drawn frame; a paced window then waits so the game draws at
  // most 60 frames a second, with or without vsync.
  void Present();
  void ToggleFullscreen();
  // Asks for a new window size (a script resizing in the middle of a race);
  // the frame follows at once.
  void Resize(int width, int height);

  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // Where in the drawable area the game draws (pixels, y from the bottom).
  const GameFrame& frame() const { return frame_; }
  bool closed() const { return closed_; }
  void SetFeedInput(bool feed) { feedInput_ = feed; }

 private:
  Window() = default;
  void UpdateSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool feedInput_ = true;
  bool paced_ = true;
  bool closed_ = false;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  GameFrame frame_;
  unsigned long long lastPresent_ = 0;  // performance counter
};

}  // namespace engine
