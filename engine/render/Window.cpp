#include "engine/render/Window.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/TouchScreenKeyboard.h"

namespace engine {

namespace {

std::optional<KeyCode> MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_PERIOD:
      return KeyCode::Period;
    case SDLK_COMMA:
      return KeyCode::Comma;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_MINUS:
      return KeyCode::Minus;
    case SDLK_QUOTE:
      return KeyCode::Quote;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_F11:
      return KeyCode::F11;
    default:
      return std::nullopt;
  }
}

constexpr double kMinFrameSeconds = 1.0 / 60.0;

}  // namespace

bool Window::DisplayAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (options.width <= 0 || options.height <= 0) return fail("the window size must be positive");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("cannot start the video system: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  std::unique_ptr<Window> w(new Window());
  w->feedInput_ = options.feedInput;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) return fail(std::string("cannot open the window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(w->window_, 270, 480);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
  glewExperimental = GL_TRUE;
  GLenum glew = glewInit();
  // GLEW built for GLX reports "no GLX display" under Wayland though the
  // context works; anything else is fatal.
  if (glew != GLEW_OK && glew != 4 /* GLEW_ERROR_NO_GLX_DISPLAY */)
    return fail(std::string("cannot load OpenGL: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)));
  glGetError();  // glewInit may leave an error behind in a core context
  // Paced: vsync where the driver allows it, and Present keeps to 60 Hz.
  w->paced_ = options.paced;
  if (SDL_GL_SetSwapInterval(options.paced ? 1 : 0) != 0 && options.paced)
    Log::Info(std::string("window: no vsync (") + SDL_GetError() + "); frames are paced to 60 a second");
  w->UpdateSize();
  if (w->feedInput_) SDL_StartTextInput();
  w->lastPresent_ = SDL_GetPerformanceCounter();
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last subsystem gone: SDL_Quit also lets go of its D-Bus connection.
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

void Window::UpdateSize() {
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  // A minimised window reports nothing: the game keeps its last frame.
  if (drawableWidth_ <= 0 || drawableHeight_ <= 0) return;
  frame_ = GameFrame::Fit(drawableWidth_, drawableHeight_);
  Screen::SetSize(frame_.width, frame_.height);
}

void Window::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateSize();
}

void Window::Resize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  // The window system may answer with its own size later; the frame follows
  // whatever it reports then too.
  SDL_PumpEvents();
  UpdateSize();
}

bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (feedInput_ && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocus(true);
        if (feedInput_ && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::SetFocus(false);
        break;
      case SDL_KEYDOWN: {
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
        if (!feedInput_) break;
        // A held delete key repeats, as in any text box.
        if (e.key.keysym.sym == SDLK_BACKSPACE) TouchScreenKeyboard::DeleteLast();
        if (e.key.repeat) break;
        if (auto k = MapKey(e.key.keysym.sym)) Input::PressKey(*k);
        break;
      }
      case SDL_KEYUP:
        if (!feedInput_) break;
        if (auto k = MapKey(e.key.keysym.sym)) Input::ReleaseKey(*k);
        break;
      case SDL_TEXTINPUT:
        if (!feedInput_) break;
        Input::AddInputString(e.text.text);
        TouchScreenKeyboard::Type(e.text.text);
        break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (!feedInput_) break;
        int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        // Window points to drawable pixels (high-density screens differ),
        // and y from the bottom as the engine counts it.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(ww) : 1.0f;
        float sy = wh > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(wh) : 1.0f;
        // A press on a bar lies outside the frame and so on no button.
        Input::SetPointerPosition(
            {(static_cast<float>(x) + 0.5f) * sx - static_cast<float>(frame_.x),
             static_cast<float>(drawableHeight_) - (static_cast<float>(y) + 0.5f) * sy - static_cast<float>(frame_.y)});
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) Input::PressPointer();
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) Input::ReleasePointer();
        break;
      }
      default:
        break;
    }
  }
  return !closed_;
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
  if (!paced_) return;
  // Vsync may be refused (a virtual display) or run faster than 60 Hz (a
  // 144 Hz screen): frames are due on a 60 Hz cadence either way. Sleep to
  // about a millisecond before the frame is due, then wait out the rest.
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 frame = static_cast<Uint64>(static_cast<double>(freq) * kMinFrameSeconds);
  const Uint64 due = lastPresent_ + frame;
  Uint64 now = SDL_GetPerformanceCounter();
  while (now < due) {
    const double left = static_cast<double>(due - now) / static_cast<double>(freq);
    if (left > 0.0015) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    now = SDL_GetPerformanceCounter();
  }
  // A late frame (a stall, a slow machine) starts the cadence afresh rather
  // than rushing the next frames to catch up.
  lastPresent_ = now - due > frame ? now : due;
}

}  // namespace engine
