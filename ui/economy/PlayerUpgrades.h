#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "ui/economy/ShopItems.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
}  // namespace engine

namespace Orvane::Common::UI {

// Dresses a bear model with the chosen skin and accessories and follows the
// shop's changes while enabled: the menu's bear (the shop's preview), the
// race's bear. When it starts it puts on the stored choice; a skin the shop
// does not sell (the leaderboard's gold skin, put on by the race itself) is
// left as the scene dressed it.
class PlayerUpgrades : public engine::MonoBehaviour {
 public:
  struct Accessory {
    std::string type;                       // the stored type ("Hat", "Glasses")
    std::string defaulName;                 // worn when nothing of the type was chosen
    std::vector<engine::GameObject*> list;  // the model's objects, named by accessory
  };

  engine::Ref<engine::Renderer> renderer;
  std::vector<Accessory> accessories;
  // The shop's skins, for their materials.
  std::vector<ShopItems::Skin> skins;
  // The menu's bear is the shop's preview.
  bool isShopPreview = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void UpdateSkin();
  void UpdateAccessory();
  void OnUpdateSkin(std::shared_ptr<engine::Material> material);
  // Hides every accessory object of the model.
  void Destory();

  // What the model wears now: the skin's material name and the active
  // object of each type ("" for none).
  std::string WornSkin() const;
  std::string Worn(const std::string& type) const;

  // Every enabled PlayerUpgrades of the world, for the inspector.
  static std::vector<PlayerUpgrades*> All();
};

}  // namespace Orvane::Common::UI
