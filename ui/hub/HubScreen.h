#pragma once

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

// The game hub's screen under `root`, hidden; its tiles are named by their
// games, the detail page's button is labelled "Open".
engine::GameObject* BuildHubScreen(engine::World& world, engine::Transform* root);

}  // namespace Orvane::Common::UI
