#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The shop's items and their prices, read from the same data file the game
// builds its shop from (assets/data/shop.json), so a price the game shows is
// the price the server charges. Skins and accessories are owned once; power-ups
// are counted and can be bought again and again.
class ShopCatalog {
 public:
  enum class Kind { Skin, Accessory, PowerUp };
  struct Item {
    Kind kind = Kind::Skin;
    std::string type;  // "skin", the accessory's type ("Hat", "Glasses"), "Powerup"
    std::string name;
    int64_t price = 0;
  };

  // The item types the game sends for skins and power-ups.
  static constexpr const char* kSkinType = "skin";
  static constexpr const char* kPowerUpType = "Powerup";
  static constexpr int64_t kMaxPrice = 1000000000;

  ShopCatalog() = default;  // nothing for sale
  // Throws ConfigError when the file is missing or not a catalogue.
  static ShopCatalog Load(const std::filesystem::path& file);
  static ShopCatalog FromJson(std::string_view text);

  const Item* Find(std::string_view type, std::string_view name) const;
  const std::vector<Item>& items() const { return items_; }

 private:
  std::vector<Item> items_;
};

}  // namespace server
