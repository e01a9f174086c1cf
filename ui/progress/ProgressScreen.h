#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class ProgressUI;

// Builds the progress screen (hidden) under `parent`, the app controller's
// object.
ProgressUI* BuildProgressScreen(engine::World& world, engine::Transform* parent);

// What the screen shows, for the inspector ("/progress/...").
nlohmann::ordered_json ProgressState();

}  // namespace Orvane::Common::UI
