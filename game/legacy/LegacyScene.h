#pragma once

namespace engine {
class World;
}

// Builds "Legacy", the early form of the race: its track, bears, cameras,
// sentence box, on-screen keyboard, finish screen and question.
void BuildLegacyScene(engine::World& world);

// Registers "Legacy" and the inspector key /legacy.
void RegisterLegacyScene();
