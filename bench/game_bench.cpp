// The offline game headless: how much faster than real time a whole
// tournament plays, and what one race frame costs next to a 60 Hz frame.
//
// BM_HeadlessTournament plays, in every iteration, a fresh game on a fresh
// data folder from the splash screen through the warm-up and one tournament
// back to the menu (the `autoplay` command at 5 characters a second) and
// reports game seconds over wall seconds (target at least 1000).
// BM_RaceFrame is one frame of a running race, a key typed every eighth
// frame; bench/run prints its share of 16.7 ms (target at most 0.5 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Text.h"
#include "engine/core/TouchScreenKeyboard.h"
#include "engine/core/World.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UiScriptCommands.h"
#include "game/content/APIManager.h"
#include "game/race/GameManager.h"
#include "game/race/PlayerManager.h"
#include "game/race/RaceScene.h"
#include "ui/shell/HCUIManager.h"
#include "ui/shell/ShellScenes.h"

namespace {

namespace fs = std::filesystem;

// The repository, as CMake names it: __FILE__ is no help, since a shared
// compiler cache may give it relative to the build folder.
fs::path SourceDir() { return fs::path(GLYPHDASH_SOURCE_DIR); }

// The game's own settings and packed data, without an analytics service (a
// send would make the script runner keep pace with the real clock).
void UseGameSettings() {
  std::ifstream file(SourceDir() / "assets" / "settings.json");
  auto settings = nlohmann::ordered_json::parse(file);
  settings["assets"]["dataDir"] = (SourceDir() / "assets" / "data").string();
  settings["analytics"]["serviceUrl"] = "";
  engine::Settings::LoadText(settings.dump());
}

fs::path FreshDataDir() {
  static std::mt19937_64 rng{std::random_device{}()};
  auto dir = fs::temp_directory_path() / ("glyphdash-bench-" + std::to_string(rng()));
  fs::create_directories(dir);
  return dir;
}

void SetUpGame() {
  engine::Log::SetStderr(false);
  UseGameSettings();
  RegisterShellScenes();
  RegisterRaceScene();
  engine::RegisterUiScriptCommands();
}

void BM_HeadlessTournament(benchmark::State& state) {
  SetUpGame();
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::path dir = FreshDataDir();
    engine::Application::SetPersistentDataPath(dir);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    {
      engine::World world;
      Orvane::Common::UI::HCUIManager::IsOfflineVersion = true;
      world.LoadSceneNow("splash");
      engine::ScriptRunner runner(world);
      std::istringstream script("autoplay 1 5\n");
      std::ostringstream out, err;
      if (runner.Run(script, out, err) != 0) {
        state.SkipWithError(("autoplay failed: " + err.str()).c_str());
        break;
      }
      gameSeconds += runner.time();
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  if (wallSeconds > 0) {
    state.counters["game_over_wall"] = gameSeconds / wallSeconds;
    state.counters["game_seconds"] = gameSeconds / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_HeadlessTournament)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A warm-up race of the menu's fresh player, run until its countdown is over.
class RaceRig {
 public:
  RaceRig() : dir_(FreshDataDir()) {
    engine::Application::SetPersistentDataPath(dir_);
    world_ = std::make_unique<engine::World>();
    Orvane::Common::UI::HCUIManager::IsOfflineVersion = true;
    world_->LoadSceneNow("Menu");
    StepUntil([] { return APIManager::Instance && !APIManager::Instance->configData.topics.empty(); });
  }
  ~RaceRig() {
    world_.reset();
    fs::remove_all(dir_);
  }
  bool StartRace() {
    world_->LoadScene("Game_1");
    return StepUntil([this] {
      race_ = world_->FindObjectOfType<GameManager>();
      return race_ && race_->started;
    });
  }
  // One frame; every eighth frame the next letter of the sentence.
  void Frame() {
    if (++frames_ % 8 == 0) {
      auto letters = engine::text::CodePoints(race_->sentence);
      if (race_->letterIndex < static_cast<int>(letters.size())) {
        engine::TouchScreenKeyboard::Type(letters[race_->letterIndex]);
      }
    }
    Step();
  }
  bool RaceOver() const { return !race_ || race_->hasWon || race_->promptWin; }

 private:
  void Step() { world_->StepTo(static_cast<double>(++tick_) / 60.0); }
  template <class F>
  bool StepUntil(F done) {
    for (int i = 0; i < 60 * 60; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  GameManager* race_ = nullptr;
  long long tick_ = 0;
  long long frames_ = 0;
};

void BM_RaceFrame(benchmark::State& state) {
  SetUpGame();
  RaceRig rig;
  if (!rig.StartRace()) {
    state.SkipWithError("the race did not start");
    return;
  }
  for (auto _ : state) {
    rig.Frame();
    if (rig.RaceOver()) {
      state.PauseTiming();
      if (!rig.StartRace()) {
        state.SkipWithError("the next race did not start");
        break;
      }
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
