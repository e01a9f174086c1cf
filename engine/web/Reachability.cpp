/*
 * Judges from this machine's own state whether the backend can be reached, without contacting it.
 * Probe answers at once for a loopback backend; otherwise it gathers the interfaces in working
 * order and searches the kernel's IPv4 table, then the IPv6 one, for a default route through one
 * of them. The backend host is process-wide state that SetBackendHost fills in. The table parsers
 * take plain text, so they touch no system state.
 */
#include "engine/web/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/web/Url.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the host can be set even while other static
// objects are still being initialized.
std::string& BackendHost() {
  static std::string host;
  return host;
}

// A file that cannot be opened gives an empty string, which the route parsers treat as a table
// without routes.
std::string ReadWholeFile(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

unsigned long ParseHex(const std::string& text) {
  try {
    return std::stoul(text, nullptr, 16);
  } catch (...) {
    // Zero lacks RTF_UP, so a route whose flags cannot be read counts as unusable. Readable text
    // such as "0003" gives 3, which has RTF_UP set.
    return 0;
  }
}

bool IsUsableRoute(unsigned long flags) { return (flags & RTF_UP) != 0 && (flags & RTF_REJECT) == 0; }

}  // namespace

void Reachability::SetBackendHost(std::string_view hostOrUrl) {
  if (hostOrUrl.find("://") != std::string_view::npos) {
    if (auto parts = Url::Parse(hostOrUrl)) {
      BackendHost() = parts->host;
      return;
    }
  }
  // Reached by a bare host name, and by text with "://" that Url::Parse refuses; both are stored
  // unchanged.
  BackendHost() = std::string(hostOrUrl);
}

const std::string& Reachability::backendHost() { return BackendHost(); }

void Reachability::InstallDesktopProbe() {
  Application::SetReachabilityProbe([] { return Probe(); });
}

NetworkReachability Reachability::Probe() {
  // UpInterfaces leaves loopback out, so without this shortcut a local backend would be reported
  // unreachable on an offline machine.
  if (!BackendHost().empty() && Url::IsLoopbackHost(BackendHost())) {
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  const auto interfaces = UpInterfaces();
  if (interfaces.empty()) return NetworkReachability::NotReachable;
  if (HasDefaultRouteV4(ReadWholeFile("/proc/net/route"), interfaces) ||
      HasDefaultRouteV6(ReadWholeFile("/proc/net/ipv6_route"), interfaces)) {
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

std::vector<std::string> Reachability::UpInterfaces() {
  std::vector<std::string> names;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return names;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_name == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    // Linux also lists link-level entries here; skipping them means an interface counts only once
    // it has an IP address.
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = a->ifa_flags;
    // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational. Both are needed,
    // or an enabled port with no cable would count.
    if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) continue;
    // The list has one entry per address, so an interface with both IPv4 and IPv6 would otherwise
    // appear twice.
    if (!Contains(names, a->ifa_name)) names.emplace_back(a->ifa_name);
  }
  freeifaddrs(list);
  return names;
}

bool Reachability::HasDefaultRouteV4(std::string_view routeTable, const std::vector<std::string>& interfaces) {
  std::istringstream in{std::string(routeTable)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refCnt, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refCnt >> use >> metric >> mask)) continue;
    if (iface == "Iface") continue;  // the header line
    // A default route has a zero destination and a zero mask; a zero destination with a longer
    // mask covers just a small range.
    if (destination != "00000000" || mask != "00000000") continue;
    if (IsUsableRoute(ParseHex(flags)) && Contains(interfaces, iface)) return true;
  }
  return false;
}

bool Reachability::HasDefaultRouteV6(std::string_view routeTable, const std::vector<std::string>& interfaces) {
  // This table writes an address as 32 hex digits without colons and the prefix length as two, so
  // ::/0 is 32 zeros and "00".
  static const std::string kAnyAddress(32, '0');
  std::istringstream in{std::string(routeTable)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCnt, use, flags, iface;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCnt >> use >> flags >>
          iface)) {
      continue;
    }
    if (destination != kAnyAddress || prefix != "00") continue;
    // Linux may list an unreachable default route on loopback; the reject flag and the interface
    // list both keep it from counting.
    if (IsUsableRoute(ParseHex(flags)) && Contains(interfaces, iface)) return true;
  }
  return false;
}

}  // namespace engine
