#pragma once
#include <nlohmann/json.hpp>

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

// What the profile screen shows, for the inspector ("/profile/screen"): its
// texts (the e-mail masked as on the screen), hobbies, game and pickers.
nlohmann::ordered_json ProfileScreenTexts(const ProfileUI* ui);

}  // namespace Orvane::Common::UI
