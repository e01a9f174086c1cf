#pragma once
// The game's encrypted save files as a test reads and writes them: the pass
// phrase comes from the game's own settings document, so the test opens
// exactly what the game wrote. Shared by the end-to-end tests that hand the
// game a token registered over HTTP.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/persistence/EncryptedFileManager.h"
#include "engine/core/Application.h"

namespace e2e {

inline std::string PassPhrase(const std::string& setting) {
  std::ifstream in(std::string(GLYPHDASH_SOURCE_DIR) + "/assets/settings.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto settings = nlohmann::ordered_json::parse(text.str());
  return settings.at(nlohmann::ordered_json::json_pointer(setting)).get<std::string>();
}

inline nlohmann::ordered_json EncryptedFile(const std::filesystem::path& dir, const std::string& name,
                                            const std::string& setting) {
  engine::Application::SetPersistentDataPath(dir);
  Orvane::Common::PersistentStorage::EncryptedFileManager files(PassPhrase(setting));
  std::string text;
  if (!files.LoadFromFile(name, text)) return nlohmann::ordered_json();
  return nlohmann::ordered_json::parse(text, nullptr, false);
}

inline bool WriteEncryptedFile(const std::filesystem::path& dir, const std::string& name, const std::string& setting,
                               const nlohmann::ordered_json& j) {
  engine::Application::SetPersistentDataPath(dir);
  Orvane::Common::PersistentStorage::EncryptedFileManager files(PassPhrase(setting));
  return files.WriteToFile(name, j.dump());
}

}  // namespace e2e
