#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The editor data packed with the game (assets/data/*): content sheet,
// configuration, names and sentences of the scenes.
class PackedAssets {
 public:
  // Setting that names the folder; by default the "data" folder next to the
  // settings document (assets/settings.json → assets/data), else
  // "assets/data" under the working folder.
  static constexpr const char* DATA_DIR_SETTING = "/assets/dataDir";

  static std::filesystem::path DataDir();
  static std::filesystem::path PathOf(std::string_view fileName);
  // The whole file, or nullopt (logged) when it cannot be read.
  static std::optional<std::string> Read(std::string_view fileName);
};
