#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class HCUIManager;

// The level-complete screen with its advert screen (gauge, needle, bonus
// button, skip link), the reward box, the level-fail screen and the advert
// component, under the app controller's canvas (hidden); sets the
// controller's fields for them. Inspector keys /levelComplete/* and
// /advert/*.
void BuildLevelEndScreens(engine::World& world, HCUIManager* hc, engine::Transform* root);

}  // namespace Orvane::Common::UI
