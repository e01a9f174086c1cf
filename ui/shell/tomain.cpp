#include "ui/shell/tomain.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {
void DestroyNamed(engine::World& world, const char* name) {
  if (auto* go = world.FindIncludingInactive(name)) world.Destroy(go);
}
}  // namespace

void tomain::Awake() {
  // The menu brings fresh ones that load the player's files and the content again.
  DestroyNamed(world(), "Player Data");
  DestroyNamed(world(), "API Manager");
  DestroyNamed(world(), "Local Storage");
}

void tomain::Start() { StartCoroutine(ToMenu()); }

engine::Routine tomain::ToMenu() {
  co_await engine::WaitForSeconds(1.0);
  world().LoadScene("Menu");
}
