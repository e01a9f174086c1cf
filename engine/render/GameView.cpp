/*
 * Opens the window and the parts that draw into it, draws a world frame by frame, and offers
 * scripts commands that act on the open view. A frame runs through Draw, which fills the back
 * buffer with bars, scene and UI in that order, and then Present, which shows it and trims the
 * glyph cache. Pixels have to be read between those two steps. Screenshots and audits draw again
 * by the same renderers. The commands look the view up through current() when they run, so they
 * can be registered before a window exists.
 */
#include "engine/render/GameView.h"

#include <GL/glew.h>

#include <cstring>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/ArtBook.h"
#include "engine/render/FlashMeter.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/MixerAudio.h"
#include "engine/render/Painter2D.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextPainter.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiAudit.h"
#include "engine/render/UiRenderer.h"
#include "engine/script/Inspector.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Not owned. Open sets it as its last step, so a view that failed halfway never appears here, and
// a view opened later takes the place of an earlier one.
GameView* g_current = nullptr;
}

GameView* GameView::current() { return g_current; }

// The first source that has a colour wins: the screen's backdrop, a camera with a solid clear
// colour, the art book's sky, then a fixed dark blue.
Color GameView::BarColour(const World& world) {
  // The bars take the scene's own colour, a shade deeper than its sky, so
  // they read as the edge of the place rather than as a hole in the screen.
  if (auto backdrop = Screen::backdrop()) return *backdrop;
  // Blue is dimmed a little less than red and green: white (1, 1, 1) becomes (0.55, 0.55, 0.6).
  // The backdrop above is returned as it is, without this step.
  auto deeper = [](Color c) { return Color{c.r * 0.55f, c.g * 0.55f, c.b * 0.6f, 1}; };
  // The first match in the list's own order decides; the cameras' depth plays no part.
  for (Camera* c : Camera::allCameras())
    if (c->clearFlags == CameraClearFlags::SolidColor) return deeper(c->backgroundColor);
  ArtBook* art = ArtBook::current();
  // The sky counts only when a camera or a stage exists, so a world of canvases alone falls
  // through to the fixed colour.
  if (art && (!Camera::allCameras().empty() || art->Stage(world))) return deeper(art->Sky(world).top);
  return {0.1f, 0.12f, 0.2f, 1};
}

// The window comes first because the later parts need its GL context. An early return destroys the
// half-built view, whose destructor copes with members that are still null.
std::unique_ptr<GameView> GameView::Open(const WindowOptions& options, std::string* error) {
  std::unique_ptr<GameView> v(new GameView());
  v->window_ = Window::Open(options, error);
  if (!v->window_) return nullptr;
  v->fonts_ = std::make_unique<FontLibrary>();
  if (!v->fonts_->Open(error)) return nullptr;
  v->batch_ = std::make_unique<QuadBatch>();
  if (!v->batch_->Init(error)) return nullptr;
  v->scene_ = std::make_unique<SceneRenderer>();
  if (!v->scene_->Init(error)) return nullptr;
  v->textures_ = std::make_unique<TextureCache>(options.spriteFolder);
  v->painter_ = std::make_unique<Painter2D>();
  if (!v->painter_->Init(error)) return nullptr;
  FontLibrary* fonts = v->fonts_.get();
  // The captured pointer stays good when the view's unique_ptr is handed on, since the library
  // itself does not move. Don't add a failing return below this line: the destructor removes the
  // measurer only for the view in g_current, which is not set yet.
  Text::SetMeasurer([fonts](const Text& t, float size) { return TextPainter::Measure(t, *fonts, size); });
  std::string files;
  for (const auto& f : fonts->files()) files += (files.empty() ? "" : ", ") + f;
  Log::Info("window: " + std::to_string(v->window_->drawableWidth()) + "x" +
            std::to_string(v->window_->drawableHeight()) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", fonts " + files);
  // Sound is optional. When it cannot open, audio_ stays null, a warning is logged and the view
  // opens all the same.
  if (!options.soundFolder.empty()) {
    std::string why;
    v->audio_ = MixerAudio::Open(options.soundFolder, &why);
    if (v->audio_)
      v->audio_->Attach();
    else
      Log::Warning("sound: " + why + "; playing without sound");
  }
  g_current = v.get();
  return v;
}

GameView::~GameView() {
  // An older view may be destroyed after a newer one has opened; the pointer and the measurer then
  // belong to the newer view and must stay.
  if (g_current == this) {
    g_current = nullptr;
    // The measurer points into the fonts about to go.
    Text::SetMeasurer(nullptr);
  }
  // The resets are written out so that the order does not hang on how the members are declared in
  // the header.
  audio_.reset();
  // GL objects go before the context does.
  textures_.reset();
  painter_.reset();
  scene_.reset();
  batch_.reset();
  fonts_.reset();
  window_.reset();
}

void GameView::Draw(const World& world) {
  int w = window_->drawableWidth(), h = window_->drawableHeight();
  // A window without drawable pixels, such as a minimised one may be, draws nothing and feeds no
  // frame to the flash meter.
  if (w <= 0 || h <= 0) return;
  const GameFrame& frame = window_->frame();
  // A frame of 1600x900 in a drawable of 1600x1000 leaves 100 rows that the game does not cover;
  // uncleared, they would show whatever the buffer held before.
  if (frame.width < w || frame.height < h) {
    Color bar = BarColour(world);
    // glClear is limited by the scissor box, so one left on by earlier drawing would keep part of
    // the bars from being filled.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(bar.r, bar.g, bar.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  scene_->Draw(world, frame, *fonts_, *batch_);
  UiRenderer::Draw(world, frame, *fonts_, *batch_, *textures_, painter_.get());
  // Measured last, so the meter sees scene and UI together. Reading the pixels back waits for the
  // GPU, which is why it happens only while a meter exists. A screenshot also comes through Draw
  // and so adds a frame.
  if (flashes_) flashes_->AddFrame(ReadPixels(), Time::timeAsDouble());
}

std::vector<std::string> GameView::Audit(const World& world) {
  UiAudit audit;
  int w = window_->drawableWidth(), h = window_->drawableHeight();
  // The stored results of the previous audit are left as they were in this case.
  if (w <= 0 || h <= 0) return {};
  const GameFrame& frame = window_->frame();
  // Calls the renderers directly instead of Draw, so an audit neither clears the bars nor counts
  // as a frame for the flash meter.
  scene_->Draw(world, frame, *fonts_, *batch_);
  UiRenderer::Draw(world, frame, *fonts_, *batch_, *textures_, painter_.get(), &audit);
  auditFindings_.clear();
  for (const UiAudit::Finding& f : audit.Findings()) auditFindings_.push_back(f.kind + ": " + f.what);
  auditButtons_.clear();
  // The audit is local to this call, so names are copied out rather than pointers kept. Items that
  // are not text and have an object are listed as buttons.
  for (const UiAudit::Item* i : audit.Seen())
    if (!i->text && i->object) auditButtons_.push_back(i->object->name);
  // Any value from 0 up makes the inspector show the audit section, even when nothing was found.
  auditItems_ = static_cast<int>(audit.items.size());
  return auditFindings_;
}

void GameView::Present() {
  window_->Present();
  // Trimmed only after the frame is out, because glyph pointers and textures are in use while it
  // is being drawn.
  fonts_->EndFrame();
}

platform::Image GameView::ReadPixels() const {
  platform::Image img;
  img.width = window_->drawableWidth();
  img.height = window_->drawableHeight();
  if (img.width <= 0 || img.height <= 0) return {};
  std::vector<std::uint8_t> raw(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  glFinish();
  // After a swap the back buffer's contents are undefined, so call this after Draw and before
  // Present.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // OpenGL's rows run bottom to top.
  img.rgba.resize(raw.size());
  // Bytes in one row. With a height of 3, picture row 0 is copied from raw row 2, row 1 from row 1
  // and row 2 from row 0.
  size_t row = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y)
    std::memcpy(img.rgba.data() + static_cast<size_t>(y) * row,
                raw.data() + static_cast<size_t>(img.height - 1 - y) * row, row);
  // The picture is opaque whatever the blending left in the alpha channel.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

bool GameView::SaveScreenshot(const World& world, const std::filesystem::path& path, std::string* error) {
  // Drawn afresh because the last frame may already have been presented, which leaves nothing
  // dependable to read.
  Draw(world);
  platform::Image img = ReadPixels();
  auto png = platform::EncodePng(img, error);
  if (!png) return false;
  return WriteFileAtomic(path, *png, error);
}

// Arguments are checked before the window, so a malformed command is reported as Invalid in a
// headless run too, while a well-formed one gives Fail there.
void GameView::RegisterScriptCommands() {
  ScriptRunner::RegisterCommand("screenshot", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (a.size() != 1) return ScriptResult::Invalid("screenshot wants one FILE");
    GameView* view = current();
    if (!view) return ScriptResult::Fail("screenshot: there is no window (headless run)");
    std::string error;
    if (!view->SaveScreenshot(r.world(), a[0].text, &error)) return ScriptResult::Fail("screenshot: " + error);
    return ScriptResult::Ok();
  });
  // "window WxH": the window resized between two frames, as a player
  // dragging its corner or pressing F11 does.
  ScriptRunner::RegisterCommand("window", [](ScriptRunner&, const std::vector<ScriptArg>& a) {
    if (a.size() != 1) return ScriptResult::Invalid("window wants one size WxH");
    GameView* view = current();
    if (!view) return ScriptResult::Fail("window: there is no window (headless run)");
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(a[0].text);
    // For "1280x720" the first read stops at the letter, giving w 1280, x 'x' and h 720. Each side
    // must lie between 100 and 8192, both included.
    if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 100 || h < 100 || w > 8192 || h > 8192)
      return ScriptResult::Invalid("window wants a size such as 1280x720");
    view->window().Resize(w, h);
    return ScriptResult::Ok();
  });
  // "audit": checks what the window shows now (UiAudit); the findings are
  // in the inspector's "render/audit" until the next audit.
  ScriptRunner::RegisterCommand("audit", [](ScriptRunner& r, const std::vector<ScriptArg>& a) {
    if (a.size() > 1) return ScriptResult::Invalid("audit takes at most a LABEL");
    GameView* view = current();
    if (!view) return ScriptResult::Fail("audit: there is no window (headless run)");
    view->Audit(r.world());
    // Set on each audit, so one without a label clears the label of the one before.
    view->auditLabel_ = a.empty() ? std::string() : a[0].text;
    return ScriptResult::Ok();
  });
  // "measure-flashes on": from now on every drawn frame is measured for
  // flashes (see FlashMeter); "off" stops and forgets. The count is in the
  // inspector's "render/flashes".
  ScriptRunner::RegisterCommand("measure-flashes", [](ScriptRunner&, const std::vector<ScriptArg>& a) {
    if (a.size() != 1 || (a[0].text != "on" && a[0].text != "off"))
      return ScriptResult::Invalid("measure-flashes wants on or off");
    GameView* view = current();
    if (!view) return ScriptResult::Fail("measure-flashes: there is no window (headless run)");
    // Saying "on" again puts a new meter in place of the old one, so the measurement starts over.
    if (a[0].text == "on")
      view->flashes_ = std::make_unique<FlashMeter>();
    else
      view->flashes_.reset();
    return ScriptResult::Ok();
  });
  // What the window looks through, for scripts and for finding why a
  // picture looks wrong.
  Inspector::Register("render", [] {
    // Built anew for each query. Without a window the cameras and mesh count are still reported;
    // only the window's own entries are absent.
    Inspector::Json out = Inspector::Json::object();
    out["window"] = current() != nullptr;
    if (GameView* v = current()) {
      const GameFrame& f = v->window().frame();
      out["drawable"] = {v->window().drawableWidth(), v->window().drawableHeight()};
      out["frame"] = {f.x, f.y, f.width, f.height};
      // Before the first audit the key is left out, which tells "not audited" apart from "audited,
      // no findings".
      if (v->auditItems_ >= 0)
        out["audit"] = {{"label", v->auditLabel_},
                        {"items", v->auditItems_},
                        {"buttons", v->auditButtons_},
                        {"findings", v->auditFindings_}};
      if (v->flashes_)
        out["flashes"] = {{"frames", v->flashes_->frames()}, {"maxPerSecond", v->flashes_->maxFlashesPerSecond()}};
    }
    Inspector::Json cams = Inspector::Json::array();
    for (Camera* c : Camera::allCameras()) {
      Vector3 p = c->transform()->position(), e = c->transform()->eulerAngles();
      cams.push_back({{"object", c->gameObject()->name},
                      {"position", {p.x, p.y, p.z}},
                      {"euler", {e.x, e.y, e.z}},
                      {"fieldOfView", c->fieldOfView},
                      {"depth", c->depth},
                      {"main", c == Camera::main()}});
    }
    out["cameras"] = cams;
    int meshes = 0;
    if (World* w = World::current()) {
      // Counts only renderers that say they are visible; without a current world the count stays
      // 0.
      for (MeshRenderer* r : w->FindObjectsOfType<MeshRenderer>()) meshes += r->isVisible() ? 1 : 0;
    }
    out["meshRenderers"] = meshes;
    return out;
  });
}

}  // namespace engine
