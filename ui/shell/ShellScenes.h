#pragma once
namespace engine {
class World;
class GameObject;
}  // namespace engine

// Scene builders of the app shell. The app controller (with its screens and
// the analytics sender) comes with "splash" and "Menu"; the copy that comes
// with a later load removes itself.
void BuildAppController(engine::World& world);
void BuildSplashScene(engine::World& world);
void BuildMenuScene(engine::World& world);
void BuildResetScene(engine::World& world);
// Until the boss fight exists: logs and goes back to "Menu".
void BuildBossPlaceholderScene(engine::World& world);
// Registers "splash", "Menu", "Reset" and the boss fight "Boss", with the
// inspector keys and script commands below.
void RegisterShellScenes();
// Inspector keys /popup/*, /menu/*, /spinner/*, /question/*, /analytics/sdk
// and /analytics/events, /auth/*, /loading/*, /config/*, /profile, /ftue/*,
// /forceUpdate/shown and /network/requests.
void RegisterShellInspector();
// /config/*: the loaded configuration's game id and name (and the whole text).
void RegisterConfigInspector();
// Script commands `answer` and `autoplay` (ShellCommands).
