#include "app/Scenes.h"

#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

namespace {

using namespace engine;

// The opening scene: shows the title for a second, then the menu.
class SplashScreen : public MonoBehaviour {
 public:
  void Start() override {
    Log::Info("Glyph Dash is starting");
    StartCoroutine(ToMenu());
  }

 private:
  Routine ToMenu() {
    co_await WaitForSeconds(1.0);
    world().LoadScene("Menu");
  }
};

class MenuScreen : public MonoBehaviour {
 public:
  void Start() override { Log::Info("Menu ready"); }
};

}  // namespace

void RegisterGameScenes() {
  World::RegisterScene("splash", [](World& w) { w.CreateGameObject("Splash")->AddComponent<SplashScreen>(); });
  World::RegisterScene("Menu", [](World& w) { w.CreateGameObject("Menu")->AddComponent<MenuScreen>(); });
}
