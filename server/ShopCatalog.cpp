/*
 * Turns the shop's JSON text into one flat list of items and looks items up in it. Load reads a
 * file and passes its text to FromJson, which collects skins, accessory groups and power-ups in
 * that order and then checks the whole list for duplicates. Bad content throws ConfigError, so a
 * caller gets a complete catalogue or none.
 */
#include "server/ShopCatalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/ServerConfig.h"

namespace server {

namespace {

using nlohmann::json;

// `where` is the item's place in the file, such as "accessories[1].items[0]", so an error points
// at the entry to mend.
ShopCatalog::Item ReadItem(const json& j, ShopCatalog::Kind kind, const std::string& type, const std::string& where) {
  if (!j.is_object()) throw ConfigError(where + " must be an object");
  auto name = j.find("name");
  auto price = j.find("price");
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
    throw ConfigError(where + " needs a name");
  }
  // A price written as 5.0 is refused, since it is not stored as an integer. 0 is allowed.
  if (price == j.end() || !price->is_number_integer() || price->get<int64_t>() < 0 ||
      price->get<int64_t>() > ShopCatalog::kMaxPrice) {
    throw ConfigError(where + " needs a price from 0 to " + std::to_string(ShopCatalog::kMaxPrice));
  }
  return {kind, type, name->get<std::string>(), price->get<int64_t>()};
}

// The result refers into `root`, which must outlive it. An empty list is accepted.
const json& List(const json& root, const char* name) {
  auto it = root.find(name);
  if (it == root.end() || !it->is_array())
    throw ConfigError(std::string("the catalogue needs a list \"") + name + "\"");
  return *it;
}

}  // namespace

ShopCatalog ShopCatalog::FromJson(std::string_view text) {
  // With exceptions off, a syntax error gives a discarded value, which is not an object, so the
  // next check catches it too.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) throw ConfigError("the shop catalogue is not a JSON object");
  ShopCatalog c;
  const json& skins = List(root, "skins");
  for (size_t i = 0; i < skins.size(); ++i) {
    c.items_.push_back(ReadItem(skins[i], Kind::Skin, kSkinType, "skins[" + std::to_string(i) + "]"));
  }
  const json& groups = List(root, "accessories");
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::string where = "accessories[" + std::to_string(g) + "]";
    if (!groups[g].is_object() || !groups[g].contains("type") || !groups[g]["type"].is_string()) {
      throw ConfigError(where + " needs a type");
    }
    const std::string type = groups[g]["type"];
    // Such a group would share its lookup key with skins or power-ups but carry the kind
    // Accessory, and ShopService decides by kind whether an item is owned once.
    if (type == kSkinType || type == kPowerUpType) throw ConfigError(where + " has a type kept for skins or power-ups");
    const json& items = List(groups[g], "items");
    for (size_t i = 0; i < items.size(); ++i) {
      c.items_.push_back(ReadItem(items[i], Kind::Accessory, type, where + ".items[" + std::to_string(i) + "]"));
    }
  }
  const json& powerUps = List(root, "powerUps");
  for (size_t i = 0; i < powerUps.size(); ++i) {
    c.items_.push_back(ReadItem(powerUps[i], Kind::PowerUp, kPowerUpType, "powerUps[" + std::to_string(i) + "]"));
  }
  // Only type and name together must be unique: a "Hat" and a "Glasses" may share a name, while
  // two groups of type "Hat" may not repeat one.
  for (size_t i = 0; i < c.items_.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (c.items_[i].type == c.items_[j].type && c.items_[i].name == c.items_[j].name) {
        throw ConfigError("the catalogue names \"" + c.items_[i].name + "\" twice");
      }
    }
  }
  return c;
}

ShopCatalog ShopCatalog::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError("cannot read the shop catalogue " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return FromJson(text.str());
  } catch (const ConfigError& e) {
    throw ConfigError(file.string() + ": " + e.what());
  }
}

// Matches exactly, case included. The pointer refers into this catalogue and must not outlive it;
// nullptr means no such item.
const ShopCatalog::Item* ShopCatalog::Find(std::string_view type, std::string_view name) const {
  for (const Item& item : items_) {
    if (item.type == type && item.name == name) return &item;
  }
  return nullptr;
}

}  // namespace server
