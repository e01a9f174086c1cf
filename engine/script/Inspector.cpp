/*
 * Builds one JSON document from the world, the settings, the log and a static list of keyed
 * callbacks. A pointer query builds that document afresh, so each lookup runs all the registered
 * providers.
 */
#include "engine/script/Inspector.h"

#include <map>
#include <optional>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::vector<std::pair<std::string, std::function<Inspector::Json()>>>& Providers() {
  static std::vector<std::pair<std::string, std::function<Inspector::Json()>>> p;
  return p;
}
}  // namespace

void Inspector::Register(const std::string& key, std::function<Json()> provider) {
  for (auto& [k, p] : Providers()) {
    if (k == key) {
      p = std::move(provider);
      return;
    }
  }
  Providers().emplace_back(key, std::move(provider));
}

void Inspector::Unregister(const std::string& key) {
  std::erase_if(Providers(), [&](const auto& e) { return e.first == key; });
}

Inspector::Json Inspector::Snapshot() {
  Json j = Json::object();
  World* w = World::current();
  j["scene"] = w ? w->activeScene() : "";
  j["time"] = w ? w->time() : 0.0;
  j["frame"] = w ? w->frameCount() : 0;
  j["settings"] = Json::parse(PlayerPrefs::ToJsonText());
  j["log"] = Log::LastLines(50);
  // Providers write last, so one registered as "time" replaces the built-in value.
  for (const auto& [key, provider] : Providers()) j[key] = provider();
  return j;
}

std::optional<Inspector::Json> Inspector::ValueAt(const std::string& pointer) {
  // Built outside the try: an exception from a provider or the settings parse reaches the caller,
  // while a malformed pointer such as "scene" without its slash gives nullopt.
  Json snap = Snapshot();
  try {
    Json::json_pointer ptr(pointer);
    if (!snap.contains(ptr)) return std::nullopt;
    return snap.at(ptr);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace engine
