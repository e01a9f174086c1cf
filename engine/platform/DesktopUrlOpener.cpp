#include "engine/platform/DesktopUrlOpener.h"

#include <strings.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/ChildProcess.h"
#include "engine/web/Url.h"

namespace engine::platform {

namespace {

// What the log may say about the address: web addresses without their query
// (it can carry tokens), mail addresses not at all.
std::string Describe(const std::string& url) {
  if (::strncasecmp(url.c_str(), "mailto:", 7) == 0) return "a mailto address";
  return Url::ForLog(url);
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

void DesktopUrlOpener::Open(const std::string& url) {
  // Without a display xdg-open would fall back to a text browser on the
  // game's terminal; a headless run opens nothing.
  if (!HasDisplay()) {
    Log::Info("No display to open " + Describe(url) + " on");
    return;
  }
  if (!ChildProcess::FindProgram(program_)) {
    Log::Warning("Cannot open " + Describe(url) + ": " + program_ + " is not installed");
    return;
  }
  std::string error;
  if (!ChildProcess::StartDetached({program_, url}, &error)) {
    Log::Warning("Cannot open " + Describe(url) + ": " + error);
    return;
  }
  Log::Info("Opened " + Describe(url) + " with " + program_);
}

}  // namespace engine::platform
