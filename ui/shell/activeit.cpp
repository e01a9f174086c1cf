/*
 * Sets the button's interactable state every frame by comparing the active scene's name with
 * "Menu", and once more a second after start.
 */
#include "ui/shell/activeit.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

void activeit::Start() { StartCoroutine(Recheck()); }

void activeit::Update() { checkscene(); }

void activeit::checkscene() {
  if (auto* button = GetComponent<engine::Button>()) button->interactable = world().activeScene() == "Menu";
}

engine::Routine activeit::Recheck() {
  co_await engine::WaitForSeconds(1.0);
  checkscene();
}
