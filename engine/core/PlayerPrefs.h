#pragma once
#include <string>

namespace engine {

// The engine's key-value settings store: int, float and string values under
// text keys, kept in "playerprefs.json" in the data folder. Every change is
// written at once (atomically), so nothing is lost on a crash. A value read
// with a getter of another kind gives the default, as on the phones.
// The cache is dropped for every new World, so a new World reads the file
// again as a restarted game would.
class PlayerPrefs {
 public:
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes are immediate; kept for the game code that calls it.
  static void Save();

  static const char* FileName() { return "playerprefs.json"; }
  // The whole store as JSON text: {"key": value, ...}, ints as integers,
  // floats in their shortest form, strings as strings.
  static std::string ToJsonText();
};

}  // namespace engine
