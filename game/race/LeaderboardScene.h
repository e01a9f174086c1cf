#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine
class Leaderboard;

// The menu's daily leaderboard: a "Leaderboard" button on the given canvas,
// and the panel it opens (countdown, rows) with the Gold Skin claim popup on
// a canvas of their own.
Leaderboard* BuildLeaderboard(engine::World& world, engine::Transform* canvas);
