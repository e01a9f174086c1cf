#pragma once
#include <functional>
#include <optional>
#include <set>

#include "engine/script/ScriptRunner.h"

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

// Another scene's own typing for type-sentence (the boss scene types its
// word): given the speed and the wrong-key indices, it answers nullopt when
// its scene is not running, and type-sentence then types the race sentence.
using TypeSentenceHook =
    std::function<std::optional<engine::ScriptResult>(engine::ScriptRunner&, double cps, const std::set<int>& wrong)>;
void SetTypeSentenceHook(TypeSentenceHook hook);

// A key that is surely wrong for the expected letter; never "x", which the
// development shortcuts would also take.
std::string WrongKeyFor(const std::string& expected);
