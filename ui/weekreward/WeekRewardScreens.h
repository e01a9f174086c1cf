#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace Orvane::Common::UI {

class HCUIManager;
class WeekRewardButton;

// The week-1 reward's screens (the seven-day list, a day's card, the
// redeemed and missed screens) under `root`, and the menu button's countdown
// and badges on the main menu's "Week Reward" button.
WeekRewardButton* BuildWeekRewardScreens(engine::World& world, HCUIManager* hc, engine::Transform* root);

}  // namespace Orvane::Common::UI
