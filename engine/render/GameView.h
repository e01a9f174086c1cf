#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Image.h"
#include "engine/render/Window.h"

namespace engine {

class FlashMeter;
class FontLibrary;
class MixerAudio;
class Painter2D;
class QuadBatch;
class SceneRenderer;
class TextureCache;
class World;

// The game on the desktop: the window and everything that draws into it.
// It only reads the world (the 3-D view of the cameras first, then the
// canvases over it), so a windowed run plays exactly as a headless one.
// While open it gives texts the real font's metrics, and with a sound
// folder the audio sources are heard through SDL2_mixer.
class GameView {
 public:
  static std::unique_ptr<GameView> Open(const WindowOptions& options, std::string* error = nullptr);
  ~GameView();
  GameView(const GameView&) = delete;
  GameView& operator=(const GameView&) = delete;

  // The open view (the screenshot command draws through it), or null.
  static GameView* current();

  Window& window() { return *window_; }
  // Draws the world into the back buffer.
  void Draw(const World& world);
  // Shows what was drawn and lets the fonts drop glyphs no longer used.
  void Present();
  // The back buffer as RGBA, rows top to bottom.
  platform::Image ReadPixels() const;
  // Draws the world as it is now and writes the picture as a PNG.
  bool SaveScreenshot(const World& world, const std::filesystem::path& path, std::string* error = nullptr);

  // Draws the world once more with the UI audit on and keeps its findings
  // (the inspector's "render/audit"), returned as "kind: what" lines.
  std::vector<std::string> Audit(const World& world);

  // The colour of the bars beside (or above) the game's frame.
  static Color BarColour(const World& world);

  // The script commands "screenshot FILE", "window WxH" and
  // "measure-flashes on|off" (windowed only).
  static void RegisterScriptCommands();

 private:
  GameView() = default;

  std::unique_ptr<Window> window_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<QuadBatch> batch_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<MixerAudio> audio_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<Painter2D> painter_;
  // While a script measures flashes: every drawn frame goes through it.
  std::unique_ptr<FlashMeter> flashes_;
  std::vector<std::string> auditFindings_;
  std::vector<std::string> auditButtons_;  // the buttons it saw, by object name
  std::string auditLabel_;
  int auditItems_ = -1;  // texts and buttons the last audit saw; -1 before one
};

}  // namespace engine
