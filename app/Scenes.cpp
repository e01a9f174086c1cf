#include "app/Scenes.h"

#include "engine/ui/UiScriptCommands.h"
#include "game/legacy/LegacyScene.h"
#include "game/race/RaceScene.h"
#include "ui/shell/ShellScenes.h"

void RegisterGameScenes() {
  // "splash", "Menu", "Reset" and the boss fight "Boss" (with /boss/*);
  // with their inspector keys and script commands.
  RegisterShellScenes();
  // "Game_1", the race, with /race/*, /tournament/* and type-sentence.
  RegisterRaceScene();
  // "Legacy", the early form of the race, with /legacy.
  RegisterLegacyScene();
  engine::RegisterUiScriptCommands();
}
