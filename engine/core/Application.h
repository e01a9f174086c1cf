#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The device the game runs on. Set up by main() or a test fixture; not part of
// the per-world state, so a test sets what it needs after making its World.
class Application {
 public:
  static std::filesystem::path persistentDataPath();
  static void SetPersistentDataPath(const std::filesystem::path& path);
  // $XDG_DATA_HOME/glyphdash, or ~/.local/share/glyphdash.
  static std::filesystem::path DefaultDataPath();

  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  static bool isMobilePlatform();

  static std::string version();
  static void SetVersion(std::string v);

  // Reachability is probed (see web/Reachability) unless a test or script
  // has set it.
  static NetworkReachability internetReachability();
  static void SetReachabilityOverride(NetworkReachability r);
  static void ClearReachabilityOverride();
  // The web layer installs the desktop probe here.
  static void SetReachabilityProbe(std::function<NetworkReachability()> probe);

  static bool isFocused();
  // Raises focusChanged; the World passes it on to every component
  // (OnApplicationFocus).
  static void SetFocus(bool focused);
  static Event<bool>& focusChanged();

  static void Quit();
  static bool quitRequested();
  static void ClearQuit();
};

}  // namespace engine
