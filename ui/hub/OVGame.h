#pragma once
#include <string>
#include <vector>

namespace Orvane::Common::UI {

// One of the maker's games as the hub shows it. "Orvane Hub" marks the hub
// app, which has a page of its own.
struct OVGame {
  enum class Orientation { Landscape = 0, Portrait = 1 };
  static constexpr const char* HUB_APP_NAME = "Orvane Hub";

  std::string gameName;
  std::string description;
  Orientation orientation = Orientation::Portrait;
  std::string icon;                      // sprite
  std::vector<std::string> screenshots;  // sprites
  std::string androidUrl;
  std::string iOSUrl;
  std::string deeplink;

  // The store address of this platform, or the deep link when it holds
  // anything besides spaces.
  std::string Address(bool iPhone) const;
  // The hub's games, in display order.
  static const std::vector<OVGame>& Catalogue();
};

}  // namespace Orvane::Common::UI
