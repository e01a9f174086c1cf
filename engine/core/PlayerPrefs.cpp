/*
 * Caches typed settings in memory and mirrors them to a JSON file. Reads and writes go through
 * Find, which loads the file on first use; each change then rewrites the whole file before
 * returning. Entries are kept in a vector searched linearly, so they stay in the order they were
 * first set. Code that touches the entries without Find has to call Load first, or it would work
 * on an empty store.
 */
#include "engine/core/PlayerPrefs.h"

#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
using Json = json::Json;

struct Store {
  bool loaded = false;
  std::vector<std::pair<std::string, Value>> entries;  // insertion order
};

Store& S() {
  static Store s;
  return s;
}

// A fresh Store has loaded false, so the next access reads the file again.
StaticReset reset([] { S() = Store{}; });

std::filesystem::path FilePath() { return Application::persistentDataPath() / PlayerPrefs::FileName(); }

// File format: {"key": {"int": 3}, "other": {"float": 0.5}, "name": {"string": "x"}}
// so that a float that happens to be whole stays a float.
void Load() {
  auto& s = S();
  if (s.loaded) return;
  // Set before reading, so a missing or unreadable file is tried once and not on every access.
  s.loaded = true;
  s.entries.clear();
  auto text = ReadFile(FilePath());
  if (!text) return;
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("Settings store " + FilePath().string() + " is not readable; starting empty");
    return;
  }
  for (auto& [key, v] : j.items()) {
    // An entry that is not an object with exactly one member is skipped, as is one whose value
    // does not match its kind; the others still load.
    if (!v.is_object() || v.size() != 1) continue;
    if (v.contains("int") && v["int"].is_number_integer()) s.entries.emplace_back(key, v["int"].get<int>());
    else if (v.contains("float") && v["float"].is_number()) s.entries.emplace_back(key, v["float"].get<float>());
    else if (v.contains("string") && v["string"].is_string()) s.entries.emplace_back(key, v["string"].get<std::string>());
  }
}

Json ToFileJson() {
  Json j = Json::object();
  for (const auto& [key, v] : S().entries) {
    if (auto* i = std::get_if<int>(&v)) j[key] = Json{{"int", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[key] = Json{{"float", json::ShortestDouble(*f)}};
    else j[key] = Json{{"string", std::get<std::string>(v)}};
  }
  return j;
}

void Persist() {
  std::string error;
  if (!WriteFileAtomic(FilePath(), ToFileJson().dump(), &error, FileAccess::OwnerOnly))
    Log::Error("Settings store not saved: " + error);
}

// The pointer refers into the vector, so it is valid only until an entry is added or removed.
Value* Find(const std::string& key) {
  Load();
  for (auto& [k, v] : S().entries) {
    if (k == key) return &v;
  }
  return nullptr;
}

void Set(const std::string& key, Value value) {
  // Assigning replaces the kind as well as the value: after SetInt and then SetFloat on one key,
  // GetInt returns its default.
  if (auto* v = Find(key)) *v = std::move(value);
  else S().entries.emplace_back(key, std::move(value));
  Persist();
}
}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  auto* v = Find(key);
  // A missing key and a value of another kind both end in a null pointer here and so give the
  // default; a stored float is not converted.
  if (auto* i = v ? std::get_if<int>(v) : nullptr) return *i;
  return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  auto* v = Find(key);
  if (auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
  return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto* v = Find(key);
  if (auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  Load();
  auto before = S().entries.size();
  std::erase_if(S().entries, [&](const auto& e) { return e.first == key; });
  // Deleting an absent key leaves the size unchanged and costs no file write.
  if (S().entries.size() != before) Persist();
}

void PlayerPrefs::DeleteAll() {
  Load();
  S().entries.clear();
  Persist();
}

void PlayerPrefs::Save() {}

// Unlike the file format this drops the kind wrapper, so Load would skip every entry of this text.
std::string PlayerPrefs::ToJsonText() {
  Load();
  Json j = Json::object();
  for (const auto& [key, v] : S().entries) {
    if (auto* i = std::get_if<int>(&v)) j[key] = *i;
    else if (auto* f = std::get_if<float>(&v)) j[key] = json::ShortestDouble(*f);
    else j[key] = std::get<std::string>(v);
  }
  return j.dump();
}

}  // namespace engine
