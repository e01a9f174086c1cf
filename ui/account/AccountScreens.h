#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class HCUIManager;

// Builds the account screens under the app controller (sign in, sign up,
// create account, password recovery, the welcome page after a registration)
// and the grown-up check, wires them to the controller's receivers, and puts
// up their inspector keys and the script command "fill FIELD TEXT".
void BuildAccountScreens(engine::World& w, HCUIManager* hc, engine::Transform* root);

}  // namespace Orvane::Common::UI
