#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class CompetitionManager;
class HCUIManager;

// Builds the competition screens under the app controller (standings with
// their two tabs, group search and detail, the reward and game-end popups),
// wires them to the controller and puts up the "competition" inspector key.
CompetitionManager* BuildCompetitionScreen(engine::World& world, HCUIManager* hc, engine::Transform* root);

}  // namespace Orvane::Common::UI
