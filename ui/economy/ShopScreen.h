#pragma once

namespace engine {
class GameObject;
class Renderer;
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class HCUIManager;
class PlayerUpgrades;
class ShopUI;

// Builds the shop screen from the packed catalogue under the app
// controller's canvas (hidden), the economy's request components on the
// controller's object, and the Tokari count-up's template; sets the
// controller's fields for them.
ShopUI* BuildShopScreen(engine::World& world, HCUIManager* hc, engine::Transform* root);

// Puts a PlayerUpgrades on a bear model: for each accessory type of the
// catalogue the model's group of that name ("Hats", "Glasses"), made when
// the model has none, with an object for every item it lacks.
PlayerUpgrades* DressBear(engine::World& world, engine::GameObject* model, engine::Renderer* renderer,
                          bool isShopPreview);

}  // namespace Orvane::Common::UI
