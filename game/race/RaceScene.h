#pragma once

namespace engine {
class World;
}

// Builds the race scene "Game_1": track, bears, cameras, popups, panels.
void BuildRaceScene(engine::World& world);

// Registers "Game_1" (BuildRaceScene) and the debug hooks below.
void RegisterRaceScene();

// The inspector keys /race/* and /tournament/* and the script command
// `type-sentence`. Safe to call more than once.
void RegisterRaceDebugHooks();
