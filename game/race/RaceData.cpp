/*
 * Turns the packed race JSON into a RaceData. Load reads the text and passes a default record to
 * Parse, which overlays the members it finds on a copy and hands the copy back at the end. The
 * small readers above it check types before converting, so a wrongly typed member does not stop
 * the rest from loading.
 */
#include "game/race/RaceData.h"

#include <cstdio>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/content/PackedAssets.h"

namespace {

using engine::json::Json;

// A missing key or a value that is not an array gives an empty list, and elements that are not
// strings are dropped.
std::vector<std::string> Strings(const Json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (const auto& e : *it) {
    if (e.is_string()) out.push_back(e.get<std::string>());
  }
  return out;
}

// All three elements are checked before out is written, so a bad vector leaves the previous value
// whole.
bool ReadVector(const Json& j, engine::Vector3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& e : j) {
    if (!e.is_number()) return false;
  }
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

void ReadFloat(const Json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it != j.end() && it->is_number()) out = it->get<float>();
}

// "#RRGGBB" → colour; white for anything else.
engine::Color ParseColor(const std::string& text) {
  unsigned r = 255, g = 255, b = 255;
  // Each pair of hex digits is one channel: "#FF8000" gives 255, 128 and 0, stored as 1.0, about
  // 0.5 and 0.
  if (text.size() == 7 && text[0] == '#' && std::sscanf(text.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
  }
  return engine::Color::White();
}

bool ReadSkin(const Json& j, RaceData::SkinColor& out) {
  // A skin needs a name; a missing colour only makes it white. On failure out is untouched.
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return false;
  out.name = j["name"].get<std::string>();
  out.color = j.contains("color") && j["color"].is_string() ? ParseColor(j["color"].get<std::string>())
                                                              : engine::Color::White();
  return true;
}

}  // namespace

bool RaceData::Parse(const std::string& text, RaceData& out) {
  // The false argument turns parse exceptions off; bad text comes back as a discarded value,
  // tested next.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  RaceData d = out;
  // The contains test separates a missing list, which keeps its earlier content, from a present
  // one, which replaces it even when empty.
  if (j.contains("warmUpSentences")) d.warmUpSentences = Strings(j, "warmUpSentences");
  if (j.contains("racerNames")) d.racerNames = Strings(j, "racerNames");
  if (j.contains("hats")) d.hats = Strings(j, "hats");
  if (j.contains("glasses")) d.glasses = Strings(j, "glasses");
  if (j.contains("countdownImages")) d.countdownImages = Strings(j, "countdownImages");
  if (j.contains("countdownSounds")) d.countdownSounds = Strings(j, "countdownSounds");
  if (j.contains("trophies")) d.trophies = Strings(j, "trophies");
  if (auto it = j.find("poopSound"); it != j.end() && it->is_string()) d.poopSound = it->get<std::string>();
  if (auto it = j.find("skins"); it != j.end() && it->is_array()) {
    // The file's list replaces the old one instead of adding to it. Malformed entries are skipped,
    // so later skins move up an index.
    d.skins.clear();
    for (const auto& e : *it) {
      SkinColor s;
      if (ReadSkin(e, s)) d.skins.push_back(s);
    }
  }
  // The result can be ignored because a failed read leaves the gold skin as it was.
  if (auto it = j.find("goldSkin"); it != j.end()) ReadSkin(*it, d.goldSkin);
  if (auto it = j.find("spawnPoints"); it != j.end() && it->is_array()) {
    d.spawnPoints.clear();
    for (const auto& e : *it) {
      engine::Vector3 v;
      if (ReadVector(e, v)) d.spawnPoints.push_back(v);
    }
  }
  if (auto it = j.find("playerStart"); it != j.end()) ReadVector(*it, d.playerStart);
  ReadFloat(j, "amountToMove", d.amountToMove);
  if (auto it = j.find("camera"); it != j.end() && it->is_object()) {
    ReadFloat(*it, "offset", d.cameraOffset);
    ReadFloat(*it, "speed", d.cameraSpeed);
    if (auto p = it->find("position"); p != it->end()) ReadVector(*p, d.cameraPosition);
  }
  ReadFloat(j, "countdownNumberSeconds", d.countdownNumberSeconds);
  out = std::move(d);
  return true;
}

RaceData RaceData::Load() {
  RaceData d;
  auto text = PackedAssets::Read(FILE_NAME);
  if (!text) {
    engine::Log::Warning(std::string("The race data ") + FILE_NAME + " could not be read; using empty lists");
    return d;
  }
  // A failed Parse has not changed d, so the defaults are still returned after the warning.
  if (!Parse(*text, d)) engine::Log::Warning(std::string("The race data ") + FILE_NAME + " is not a JSON object");
  return d;
}
