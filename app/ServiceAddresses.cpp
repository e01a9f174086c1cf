/*
 * Moves the game's service addresses to another server by swapping their origin. PointAt reads
 * each listed setting, lets WithOrigin build the new address and stores it; OriginOf checks and
 * normalises an address given by the user first.
 */
#include "app/ServiceAddresses.h"

#include "engine/core/Settings.h"
#include "engine/web/Url.h"

namespace {
std::string Origin(const engine::Url::Parts& parts) {
  // A colon in the host means an IPv6 address, which needs brackets to keep it apart from the
  // port: ::1 with port 8470 gives [::1]:8470.
  std::string host = parts.host.find(':') != std::string::npos ? "[" + parts.host + "]" : parts.host;
  return parts.scheme + "://" + host + (parts.port.empty() ? "" : ":" + parts.port);
}
}  // namespace

const std::vector<std::string>& ServiceAddresses::Settings() {
  static const std::vector<std::string> pointers = {
      "/api/baseUrl",          "/backend/baseUrl",      "/economy/baseUrl", "/analytics/serviceUrl",
      "/content/liveLevelURL", "/content/testLevelURL", "/geo/countryUrl",
  };
  return pointers;
}

std::optional<std::string> ServiceAddresses::OriginOf(std::string_view url) {
  auto parts = engine::Url::Parse(url);
  if (!parts || parts->path != "/" || !parts->query.empty()) return std::nullopt;
  // Url::Parse drops a fragment and a user part; neither belongs in an origin.
  if (url.find('#') != std::string_view::npos || url.find('@') != std::string_view::npos) return std::nullopt;
  return Origin(*parts);
}

std::optional<std::string> ServiceAddresses::WithOrigin(std::string_view url, std::string_view origin) {
  auto parts = engine::Url::Parse(url);
  if (!parts) return std::nullopt;
  std::string out(origin);
  // A bare origin keeps its look: "http://h:1" stays without a "/".
  auto afterScheme = url.find("://");
  bool hasPath = afterScheme != std::string_view::npos && url.find('/', afterScheme + 3) != std::string_view::npos;
  if (hasPath) out += parts->path;
  if (!parts->query.empty()) out += "?" + parts->query;
  return out;
}

std::vector<std::string> ServiceAddresses::PointAt(std::string_view origin) {
  std::vector<std::string> changed;
  // Unqualified, Settings() is this class's own list; the settings store needs its engine::
  // prefix.
  for (const auto& pointer : Settings()) {
    std::string current = engine::Settings::GetString(pointer, "");
    if (current.empty()) continue;
    auto next = WithOrigin(current, origin);
    if (!next) continue;
    if (engine::Settings::Set(pointer, *next)) changed.push_back(pointer);
  }
  return changed;
}
