/*
 * Keeps process-wide settings in one AppState that the accessors reach through A(). Most values
 * are returned as they were set, but the data path is worked out on first request, and
 * reachability is chosen on each call from an override, a probe or a default. SetFocus raises its
 * event only on a real change, and Quit just sets a flag to be polled.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <optional>

namespace engine {

namespace {
struct AppState {
  std::filesystem::path dataPath;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string version = "0.1.0";
  std::optional<NetworkReachability> reachabilityOverride;
  std::function<NetworkReachability()> probe;
  bool focused = true;
  bool quit = false;
  Event<bool> focusChanged;
};

// Built on first use, so static initialisers in other source files can already call in.
AppState& A() {
  static AppState a;
  return a;
}
}  // namespace

std::filesystem::path Application::DefaultDataPath() {
  // A variable set to nothing counts as unset; with neither usable, the folder is relative to the
  // working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "glyphdash";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "glyphdash";
  return std::filesystem::path("glyphdash-data");
}

std::filesystem::path Application::persistentDataPath() {
  // Setting an empty path therefore makes the next call work out the default again.
  if (A().dataPath.empty()) A().dataPath = DefaultDataPath();
  return A().dataPath;
}
void Application::SetPersistentDataPath(const std::filesystem::path& path) { A().dataPath = path; }

RuntimePlatform Application::platform() { return A().platform; }
void Application::SetPlatform(RuntimePlatform p) { A().platform = p; }
bool Application::isMobilePlatform() { return A().platform != RuntimePlatform::LinuxPlayer; }

std::string Application::version() { return A().version; }
void Application::SetVersion(std::string v) { A().version = std::move(v); }

NetworkReachability Application::internetReachability() {
  // An override wins outright, and the probe is then not called.
  if (A().reachabilityOverride) return *A().reachabilityOverride;
  if (A().probe) return A().probe();
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}
void Application::SetReachabilityOverride(NetworkReachability r) { A().reachabilityOverride = r; }
void Application::ClearReachabilityOverride() { A().reachabilityOverride.reset(); }
void Application::SetReachabilityProbe(std::function<NetworkReachability()> probe) { A().probe = std::move(probe); }

bool Application::isFocused() { return A().focused; }
void Application::SetFocus(bool focused) {
  if (A().focused == focused) return;
  // Stored before the raise, so a listener that asks isFocused gets the new value.
  A().focused = focused;
  A().focusChanged.Invoke(focused);
}
Event<bool>& Application::focusChanged() { return A().focusChanged; }

void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }
void Application::ClearQuit() { A().quit = false; }

}  // namespace engine
