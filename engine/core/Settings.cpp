#include "engine/core/Settings.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

struct SettingsState {
  Json document = Json::object();
  std::filesystem::path source;
};

SettingsState& S() {
  static SettingsState s;
  return s;
}

// The value at pointer, or null when the pointer is malformed or leads nowhere.
const Json* Find(std::string_view pointer) {
  try {
    Json::json_pointer p{std::string(pointer)};
    const Json& doc = S().document;
    if (!doc.contains(p)) return nullptr;
    return &doc.at(p);
  } catch (const nlohmann::json::exception&) {
    return nullptr;
  }
}

bool Parse(std::string_view text, Json& out, std::string* error) {
  try {
    out = Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's own message quotes what it read; ours gives the place only.
    if (error) *error = "not valid JSON (syntax error at byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number past a double's range ("1e999") is refused with another exception.
    if (error) *error = "not valid JSON (a number out of range, error " + std::to_string(e.id) + ")";
    return false;
  }
  if (!out.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  return true;
}
}  // namespace

bool Settings::LoadFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read settings " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "cannot read settings " + path.string();
    return false;
  }
  Json doc;
  std::string why;
  if (!Parse(text.str(), doc, &why)) {
    if (error) *error = "settings " + path.string() + ": " + why;
    return false;
  }
  S().document = std::move(doc);
  S().source = path;
  return true;
}

bool Settings::LoadText(std::string_view text, std::string* error) {
  Json doc;
  std::string why;
  if (!Parse(text, doc, &why)) {
    if (error) *error = "settings: " + why;
    return false;
  }
  S().document = std::move(doc);
  S().source.clear();
  return true;
}

void Settings::Clear() { S() = SettingsState{}; }

const nlohmann::ordered_json& Settings::Document() { return S().document; }
const std::filesystem::path& Settings::Source() { return S().source; }

bool Settings::Has(std::string_view pointer) { return Find(pointer) != nullptr; }

std::string Settings::GetString(std::string_view pointer, const std::string& defaultValue) {
  const Json* v = Find(pointer);
  return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

long long Settings::GetInt(std::string_view pointer, long long defaultValue) {
  const Json* v = Find(pointer);
  if (v && v->is_number_integer()) {
    // Unsigned values beyond long long's range are not ours to guess at.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
      return defaultValue;
    return v->get<long long>();
  }
  return defaultValue;
}

double Settings::GetDouble(std::string_view pointer, double defaultValue) {
  const Json* v = Find(pointer);
  return v && v->is_number() ? v->get<double>() : defaultValue;
}

bool Settings::Set(std::string_view pointer, nlohmann::ordered_json value) {
  try {
    Json::json_pointer p{std::string(pointer)};
    if (p.empty()) return false;  // the whole document stays an object
    // Every step on the way must be an object or absent: an array index or
    // a text in the way is a mistake of the caller, not something to replace.
    Json::json_pointer parent = p.parent_pointer();
    std::vector<std::string> steps;
    for (Json::json_pointer q = parent; !q.empty(); q = q.parent_pointer()) steps.push_back(q.back());
    const Json* at = &S().document;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      auto found = at->find(*it);
      if (found == at->end()) break;
      if (!found->is_object()) return false;
      at = &*found;
    }
    S().document[p] = std::move(value);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

bool Settings::GetBool(std::string_view pointer, bool defaultValue) {
  const Json* v = Find(pointer);
  return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

}  // namespace engine
