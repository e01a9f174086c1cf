#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class ProfileUI;

// Builds the profile screen (hidden) under `parent`, the app controller's
// object, in the look of the menu: who the player is, the balances, the
// referral code, and a back button.
ProfileUI* BuildProfileScreen(engine::World& world, engine::Transform* parent);

}  // namespace Orvane::Common::UI
