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

// The script command `level-end complete ITEMS MULTIPLIER LEVEL BOSS_MULTIPLIER` (the app
// controller's LevelComplete) and `level-end fail` (its LevelFail), for levels that a script
// finishes itself.
void RegisterLevelEndCommand();

}  // namespace Orvane::Common::UI
