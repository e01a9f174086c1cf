/*
 * Stores preferences as a flat list searched from the front, and converts it to and from an
 * ordered JSON object. Set keeps keys unique, and from_json builds its result through Set. The two
 * free functions are the hooks nlohmann finds by argument type.
 */
#include "common/persistence/PrefsMap.h"

#include <cmath>
#include <limits>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Orvane::Common::PersistentStorage {

// The pointer aims into the vector, so use it before a Set that appends or a Clear.
const PrefValue* PrefsMap::Find(std::string_view key) const {
  for (const auto& [k, v] : entries) {
    if (k == key) return &v;
  }
  return nullptr;
}

void PrefsMap::Set(std::string_view key, PrefValue value) {
  for (auto& [k, v] : entries) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries.emplace_back(std::string(key), std::move(value));
}

void to_json(nlohmann::ordered_json& json, const PrefsMap& map) {
  json = nlohmann::ordered_json::object();
  for (const auto& entry : map) {
    const auto& key = entry.first;
    const auto& value = entry.second;
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, float>) {
            // Plain widening would write 0.1f as 0.10000000149011612, so floats do not take the
            // general branch.
            json[key] = engine::json::ShortestDouble(v);
          } else {
            json[key] = v;
          }
        },
        value);
  }
}

void from_json(const nlohmann::ordered_json& json, PrefsMap& map) {
  if (!json.is_object()) throw nlohmann::ordered_json::type_error::create(302, "not an object", &json);
  // Filled separately and moved in at the end, so the old entries are replaced rather than merged.
  PrefsMap out;
  for (const auto& [key, v] : json.items()) {
    if (v.is_boolean()) {
      out.Set(key, v.get<bool>());
    } else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) {
      // The parser keeps non-negative integers as unsigned: 250 is handled here, -5 in the next
      // branch.
      out.Set(key, static_cast<std::int32_t>(v.get<std::uint64_t>()));
    } else if (v.is_number_integer() && !v.is_number_unsigned() &&
               v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
               v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
      out.Set(key, static_cast<std::int32_t>(v.get<std::int64_t>()));
    } else if (v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max()) {
      // Integers too wide for 32 bits end here too: 3000000000 becomes the float 3e9.
      out.Set(key, static_cast<float>(v.get<double>()));
    } else if (v.is_string()) {
      out.Set(key, v.get<std::string>());
    } else {
      engine::Log::Warning("Ignoring preference \"" + key + "\": not a 32-bit number, a boolean or text");
    }
  }
  map = std::move(out);
}

}  // namespace Orvane::Common::PersistentStorage
