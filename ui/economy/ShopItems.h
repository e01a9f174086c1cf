#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Material;
}

namespace Orvane::Common::UI {

// The shop's items (skins, accessories by type, power-ups) as the packed data
// file assets/data/shop.json lists them. The server reads the same file and
// charges these prices, so the two never disagree.
struct ShopItems {
  static constexpr const char* FILE_NAME = "shop.json";

  struct Skin {
    std::string name;
    std::string icon;
    engine::Color color = engine::Color::White();
    int price = 0;
    bool isDefault = false;
  };
  struct Accessory {
    std::string type;   // "Hat", "Glasses": the key under which the choice is stored
    std::string group;  // the bear model's group of objects ("Hats", "Glasses")
    std::string name;
    std::string icon;
    int price = 0;
    bool isDefault = false;
  };
  struct AccessoryType {
    std::string type;
    std::string group;
    std::vector<Accessory> items;
    // The default item's name, or "" when the type has none.
    std::string DefaultName() const;
  };
  struct PowerUp {
    std::string name;
    std::string icon;
    int price = 0;
    std::string about;
  };

  std::vector<Skin> skins;
  std::vector<AccessoryType> accessories;
  std::vector<PowerUp> powerUps;

  // The packed file, or empty lists (logged) when it cannot be read.
  static ShopItems Load();
  static ShopItems Parse(const std::string& text);

  const Skin* FindSkin(const std::string& name) const;
  // A material of the skin's colour, named as the skin.
  static std::shared_ptr<engine::Material> MaterialOf(const Skin& skin);
};

}  // namespace Orvane::Common::UI
