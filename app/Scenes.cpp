#include "app/Scenes.h"

#include "engine/ui/UiScriptCommands.h"
#include "game/race/RaceScene.h"
#include "ui/shell/ShellScenes.h"

void RegisterGameScenes() {
  // "splash", "Menu", "Reset" and, until the boss fight exists, a "Boss"
  // that returns to the menu; with their inspector keys and script commands.
  RegisterShellScenes();
  // "Game_1", the race, with /race/*, /tournament/* and type-sentence.
  RegisterRaceScene();
  engine::RegisterUiScriptCommands();
}
