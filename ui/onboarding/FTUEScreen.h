#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class FTUEManager;

// Builds the first-time flow (hidden) under `parent`, the app controller's
// object: its five pages, the close button, the reward-choice page with its
// entry template, in the look of the menu.
FTUEManager* BuildFTUEScreen(engine::World& world, engine::Transform* parent);

}  // namespace Orvane::Common::UI
