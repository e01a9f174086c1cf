#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"

namespace engine {

// Whether the game can reach its backend, as the desktop can tell: yes when
// the backend is on this machine (loopback), or when a network interface
// other than loopback is up and carries a default route. Tests and scripts
// bypass the probe with Application::SetReachabilityOverride.
class Reachability {
 public:
  // The backend's host name or address; a whole URL is accepted and its host
  // taken. Empty means "not set": only the interfaces count.
  static void SetBackendHost(std::string_view hostOrUrl);
  static const std::string& backendHost();

  // Makes Application::internetReachability() ask Probe().
  static void InstallDesktopProbe();
  static NetworkReachability Probe();

  // The pieces of the probe, apart so they can be checked with made-up
  // tables. Interfaces that are up, not loopback and have an address:
  static std::vector<std::string> UpInterfaces();
  // True when a route table in the format of /proc/net/route (IPv4) or
  // /proc/net/ipv6_route (IPv6) holds a usable default route through one of
  // the given interfaces.
  static bool HasDefaultRouteV4(std::string_view routeTable, const std::vector<std::string>& interfaces);
  static bool HasDefaultRouteV6(std::string_view routeTable, const std::vector<std::string>& interfaces);
};

}  // namespace engine
