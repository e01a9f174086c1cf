/*
 * Turns the packed shop list into typed skins, accessories and power-ups. Parsing is lenient: text
 * that is not a JSON object gives empty lists, an entry without its name or type is skipped, and a
 * field that is missing or of the wrong kind falls back to empty text, white, 0 or false. Lists
 * keep the file's order, which decides the order of the shop's buttons and the choice between
 * several defaults.
 */
#include "ui/economy/ShopItems.h"

#include <cstdio>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/graphics/Material.h"
#include "game/content/PackedAssets.h"

namespace Orvane::Common::UI {

namespace {

using engine::json::Json;

engine::Color ParseColor(const std::string& text) {
  unsigned r = 255, g = 255, b = 255;
  // Takes # and six hex digits: #FF8000 gives 1, about 0.5 and 0, and anything that does not scan
  // as three pairs is white.
  if (text.size() == 7 && text[0] == '#' && std::sscanf(text.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
  }
  return engine::Color::White();
}

std::string TextOf(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts whole numbers from 0 to 1000000000, a bound that fits an int; a price of 2.5 or one
// written as text becomes 0.
int PriceOf(const Json& j) {
  auto it = j.find("price");
  return it != j.end() && it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 1000000000
             ? it->get<int>()
             : 0;
}

bool IsDefault(const Json& j) {
  auto it = j.find("isDefault");
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

const Json& ListOf(const Json& j, const char* key) {
  // Static because the function returns a reference, which must outlive the call.
  static const Json kEmpty = Json::array();
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? *it : kEmpty;
}

}  // namespace

std::string ShopItems::AccessoryType::DefaultName() const {
  for (const auto& a : items) {
    if (a.isDefault) return a.name;
  }
  return "";
}

ShopItems ShopItems::Parse(const std::string& text) {
  ShopItems items;
  // With exceptions off, broken text gives a discarded value, which is not an object.
  Json root = Json::parse(text, nullptr, false);
  if (!root.is_object()) return items;
  for (const auto& s : ListOf(root, "skins")) {
    if (!s.is_object() || TextOf(s, "name").empty()) continue;
    items.skins.push_back(
        {TextOf(s, "name"), TextOf(s, "icon"), ParseColor(TextOf(s, "color")), PriceOf(s), IsDefault(s)});
  }
  for (const auto& g : ListOf(root, "accessories")) {
    if (!g.is_object() || TextOf(g, "type").empty()) continue;
    AccessoryType type{TextOf(g, "type"), TextOf(g, "group"), {}};
    if (type.group.empty()) type.group = type.type;
    for (const auto& a : ListOf(g, "items")) {
      if (!a.is_object() || TextOf(a, "name").empty()) continue;
      type.items.push_back({type.type, type.group, TextOf(a, "name"), TextOf(a, "icon"), PriceOf(a), IsDefault(a)});
    }
    items.accessories.push_back(std::move(type));
  }
  for (const auto& p : ListOf(root, "powerUps")) {
    if (!p.is_object() || TextOf(p, "name").empty()) continue;
    items.powerUps.push_back({TextOf(p, "name"), TextOf(p, "icon"), PriceOf(p), TextOf(p, "about")});
  }
  return items;
}

ShopItems ShopItems::Load() {
  auto text = PackedAssets::Read(FILE_NAME);
  if (!text) {
    engine::Log::Warning(std::string("The shop's items ") + FILE_NAME + " could not be read; the shop is empty");
    return {};
  }
  return Parse(*text);
}

// The pointer leads into skins and lasts only as long as that list is unchanged.
const ShopItems::Skin* ShopItems::FindSkin(const std::string& name) const {
  for (const auto& s : skins) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::shared_ptr<engine::Material> ShopItems::MaterialOf(const Skin& skin) {
  return std::make_shared<engine::Material>(skin.name, skin.color);
}

}  // namespace Orvane::Common::UI
