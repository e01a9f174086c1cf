#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// The game's settings document (assets/settings.json, or --settings FILE):
// pass phrases of the encrypted save files, service addresses, identifiers.
// It is process configuration, read once at start-up, so a new World keeps it
// (there is no static reset); tests replace it with LoadText or Clear.
//
// Values are addressed by JSON pointer ("/persistence/prefsPassphrase"); a
// getter gives its default when the pointer is malformed, the value is absent
// or of another kind. Error texts never quote the document, since it holds
// secrets.
class Settings {
 public:
  // Replaces the document with the file's; on failure keeps the old one and
  // gives a one-line reason (path and what is wrong, never the contents).
  static bool LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
  // The same from text: a JSON object.
  static bool LoadText(std::string_view text, std::string* error = nullptr);
  // An empty document, as before anything was loaded.
  static void Clear();

  static const nlohmann::ordered_json& Document();
  // The file the document came from; empty after LoadText or Clear.
  static const std::filesystem::path& Source();

  static bool Has(std::string_view pointer);
  static std::string GetString(std::string_view pointer, const std::string& defaultValue = "");
  static long long GetInt(std::string_view pointer, long long defaultValue = 0);
  static double GetDouble(std::string_view pointer, double defaultValue = 0.0);
  static bool GetBool(std::string_view pointer, bool defaultValue = false);

  // Puts value at pointer, making the objects on the way; the launcher uses
  // it to point the service addresses at the server it plays against. False
  // for a malformed pointer or one that leads through something that is not
  // an object (nothing changes then).
  static bool Set(std::string_view pointer, nlohmann::ordered_json value);
};

}  // namespace engine
