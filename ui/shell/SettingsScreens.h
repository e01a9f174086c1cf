#pragma once

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
class MenuManager;
class SoundHandler;

namespace Orvane::Common::UI {
class HCUIManager;
}

// The settings and about screens of the app controller (hidden until a
// menu button opens them), and the force-update screen that the
// configuration's version check shows.
void BuildSettingsScreens(engine::World& world, Orvane::Common::UI::HCUIManager* hc, engine::Transform* root);
// The menu's sound handler on the menu's sound object (its own source is
// the menu music), tagged "sound" as the scene's background sound.
SoundHandler* BuildMenuSoundHandler(engine::World& world, MenuManager* manager, engine::GameObject* menuSound);
