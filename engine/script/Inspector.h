#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// What a script's `dump` prints and `until`/`expect` look at: one JSON
// document with "scene", "time", "frame", "settings" (the key-value store) and
// "log" (the last 50 log lines), plus the keys that subsystems register.
class Inspector {
 public:
  using Json = nlohmann::ordered_json;
  // A top-level key computed when the inspector is read. Registering a key
  // again replaces it.
  static void Register(const std::string& key, std::function<Json()> provider);
  static void Unregister(const std::string& key);
  static Json Snapshot();
  // The value at a JSON pointer ("/scene", "/ui/Play/text"), or nullopt when
  // the path does not exist.
  static std::optional<Json> ValueAt(const std::string& pointer);
};

}  // namespace engine
