#pragma once
// Records that go to files or over the wire declare their members once with
// GD_RECORD(Type, member, ...), which gives both directions on
// nlohmann::ordered_json: members in declared order, floats in their shortest
// round-trip form (23.45, not 23.450000762939453), std::optional text as null
// when absent, missing members keep their defaults, unknown members and
// members of the wrong kind are ignored.
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine::json {

using Json = nlohmann::ordered_json;

// A float widened to the double that prints as the float's shortest form.
inline double ShortestDouble(float f) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return d;
}

// Shortest round-trip text of a float or double.
inline std::string ShortestText(float f) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
}
inline std::string ShortestText(double d) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}

template <class T>
Json ToJson(const T& v);

inline Json ToJsonValue(float v) { return Json(ShortestDouble(v)); }
template <class T>
Json ToJsonValue(const std::optional<T>& v) {
  return v ? ToJson(*v) : Json(nullptr);
}
template <class T>
Json ToJsonValue(const std::vector<T>& v) {
  Json a = Json::array();
  for (const auto& e : v) a.push_back(ToJson(e));
  return a;
}
inline Json ToJsonValue(const std::vector<bool>& v) {
  Json a = Json::array();
  for (bool e : v) a.push_back(e);
  return a;
}
template <class T>
Json ToJsonValue(const T& v) {
  return Json(v);
}

template <class T>
Json ToJson(const T& v) {
  return ToJsonValue(v);
}

template <class T>
bool FromJson(const Json& j, T& out);

template <class T>
bool FromJsonValue(const Json& j, std::optional<T>& out) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  T v{};
  if (!FromJson(j, v)) return false;
  out = std::move(v);
  return true;
}
template <class T>
bool FromJsonValue(const Json& j, std::vector<T>& out) {
  if (!j.is_array()) return false;
  std::vector<T> v;
  for (const auto& e : j) {
    T item{};
    if (!FromJson(e, item)) return false;
    v.push_back(std::move(item));
  }
  out = std::move(v);
  return true;
}
inline bool FromJsonValue(const Json& j, std::vector<bool>& out) {
  if (!j.is_array()) return false;
  std::vector<bool> v;
  for (const auto& e : j) {
    if (!e.is_boolean()) return false;
    v.push_back(e.get<bool>());
  }
  out = std::move(v);
  return true;
}
template <class T>
bool FromJsonValue(const Json& j, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return false;
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (!j.is_number()) return false;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return false;
  }
  try {
    j.get_to(out);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

template <class T>
bool FromJson(const Json& j, T& out) {
  return FromJsonValue(j, out);
}

template <class T>
void Put(Json& j, const char* key, const T& v) {
  j[key] = ToJson(v);
}

template <class T>
void Get(const Json& j, const char* key, T& v) {
  auto it = j.find(key);
  if (it == j.end()) return;
  T tmp = v;
  if (FromJson(*it, tmp)) v = std::move(tmp);
}

// Parses text into a record; false (record untouched) when the text is not JSON.
template <class T>
bool Parse(std::string_view text, T& out) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return false;
  T tmp = out;
  if (!FromJson(j, tmp)) return false;
  out = std::move(tmp);
  return true;
}

template <class T>
std::string Dump(const T& record) {
  return ToJson(record).dump();
}

}  // namespace engine::json

#define GD_RECORD_PUT(m) ::engine::json::Put(gd_j, #m, gd_t.m);
#define GD_RECORD_GET(m) ::engine::json::Get(gd_j, #m, gd_t.m);
#define GD_RECORD(Type, ...)                                                                \
  inline void to_json(::nlohmann::ordered_json& gd_j, const Type& gd_t) {                   \
    gd_j = ::nlohmann::ordered_json::object();                                              \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(GD_RECORD_PUT, __VA_ARGS__))                   \
  }                                                                                         \
  inline void from_json(const ::nlohmann::ordered_json& gd_j, Type& gd_t) {                 \
    if (!gd_j.is_object()) throw ::nlohmann::ordered_json::type_error::create(302, "not an object", &gd_j); \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(GD_RECORD_GET, __VA_ARGS__))                   \
  }
