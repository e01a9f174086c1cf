#include "ui/shell/reset_bar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/race/PlayerManager.h"

namespace {
void DestroyNamed(engine::World& world, const char* name) {
  if (auto* go = world.FindIncludingInactive(name)) world.Destroy(go);
}
}  // namespace

void reset_bar::Awake() {
  world().DontDestroyOnLoad(gameObject());
  DestroyNamed(world(), "Player Data");
  DestroyNamed(world(), "API Manager");
}

void reset_bar::Start() { StartCoroutine(ToMenu()); }

engine::Routine reset_bar::ToMenu() {
  co_await engine::WaitForSeconds(1.0);
  // The warm-up is marked done on the menu's new player manager the moment
  // the menu scene has woken, before any frame in which Play could be pressed;
  // marking it later would let a quick Play repeat the warm-up.
  world().sceneLoaded.AddListener(this, [this](const std::string& scene) {
    if (scene != "Menu" || marked_) return;
    marked_ = true;
    if (auto* pm = PlayerManager::Instance) pm->hasCompletedTutorial = true;
    world().sceneLoaded.RemoveListener(this);
    world().Destroy(gameObject());  // its work is done; nothing keeps it
  });
  world().LoadScene("Menu");
}

void reset_bar::OnDestroy() { world().sceneLoaded.RemoveListener(this); }
