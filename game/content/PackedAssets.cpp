/*
 * Finds the data folder and reads files from it. Read goes through PathOf, which asks DataDir anew
 * on each call, so a changed setting applies to the next read.
 */
#include "game/content/PackedAssets.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;

fs::path PackedAssets::DataDir() {
  std::string configured = engine::Settings::GetString(DATA_DIR_SETTING, "");
  if (!configured.empty()) return configured;
  const fs::path& source = engine::Settings::Source();
  if (!source.empty()) {
    fs::path dir = source.parent_path() / "data";
    std::error_code ec;
    // With the error code argument, a folder that cannot be examined gives false instead of
    // throwing, and the fallback is used.
    if (fs::is_directory(dir, ec)) return dir;
  }
  return fs::path("assets") / "data";
}

fs::path PackedAssets::PathOf(std::string_view fileName) { return DataDir() / fs::path(fileName); }

std::optional<std::string> PackedAssets::Read(std::string_view fileName) {
  fs::path path = PathOf(fileName);
  auto text = engine::ReadFile(path);
  if (!text) engine::Debug::LogError("Cannot read the packed file " + path.string());
  return text;
}
