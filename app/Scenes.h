#pragma once

// Registers every scene of the game with the engine.
void RegisterGameScenes();
