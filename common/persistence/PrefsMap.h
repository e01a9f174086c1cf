#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Orvane::Common::PersistentStorage {

// One preference: a 32-bit integer, a 32-bit float, a boolean or text.
using PrefValue = std::variant<std::int32_t, float, bool, std::string>;

// The preferences store's key-to-value map, in insertion order. As JSON it is
// one object whose members are the keys, with numbers, booleans and strings as
// values. Reading takes integers that fit 32 bits as integers and other
// numbers as floats; members of any other kind are skipped with a warning, so
// one odd value never costs the whole wallet.
class PrefsMap {
 public:
  using Entry = std::pair<std::string, PrefValue>;

  const PrefValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Replaces the value in place, or appends the key.
  void Set(std::string_view key, PrefValue value);
  void Clear() { entries.clear(); }

  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries.end(); }

 private:
  std::vector<Entry> entries;
};

void to_json(nlohmann::ordered_json& json, const PrefsMap& map);
// Throws nlohmann's type_error when the JSON is not an object.
void from_json(const nlohmann::ordered_json& json, PrefsMap& map);

}  // namespace Orvane::Common::PersistentStorage
