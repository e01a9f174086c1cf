#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings that hold a full address of a service the game calls. The
// launcher points all of them at the server the game plays against (its
// own embedded one, or --server URL) by replacing their origin and keeping
// their path and query.
class ServiceAddresses {
 public:
  // JSON pointers into the settings document.
  static const std::vector<std::string>& Settings();

  // "scheme://host[:port]" of an absolute http(s) address with nothing after
  // the origin but an optional "/"; nullopt for anything else.
  static std::optional<std::string> OriginOf(std::string_view url);
  // url with its origin replaced; nullopt when url is not an absolute
  // http(s) address.
  static std::optional<std::string> WithOrigin(std::string_view url, std::string_view origin);

  // Rewrites every address setting that holds one; an empty or absent
  // setting (a service switched off) stays as it is. Returns the pointers
  // rewritten.
  static std::vector<std::string> PointAt(std::string_view origin);
};
